// A portable header that includes the POSIX header <unistd.h>: the
// portability check must refuse it.
#pragma once

#include <unistd.h>
