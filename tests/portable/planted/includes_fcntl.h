// A portable header that includes the POSIX header <fcntl.h>: the
// portability check must refuse it.
#pragma once

#include <fcntl.h>
