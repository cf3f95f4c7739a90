// A portable header that includes the Windows header <processthreadsapi.h>: the
// portability check must refuse it.
#pragma once

#include <processthreadsapi.h>
