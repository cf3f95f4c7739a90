// A portable header that includes the POSIX header <dlfcn.h>: the
// portability check must refuse it.
#pragma once

#include <dlfcn.h>
