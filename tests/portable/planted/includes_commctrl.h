// A portable header that includes the Windows header <CommCtrl.h>: the
// portability check must refuse it.
#pragma once

#include <CommCtrl.h>
