// A portable header that includes the POSIX header <sys/stat.h>: the
// portability check must refuse it.
#pragma once

#include <sys/stat.h>
