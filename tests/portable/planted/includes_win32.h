// A portable header that includes the Windows layer's own header "win32.h":
// the portability check must refuse it.
#pragma once

#include "win32.h"
