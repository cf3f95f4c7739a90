// A portable header that includes the POSIX header <pthread.h>: the
// portability check must refuse it.
#pragma once

#include <pthread.h>
