// A portable header that includes the Windows header <windows.h>: the
// portability check must refuse it.
#pragma once

#include <windows.h>
