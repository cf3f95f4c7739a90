// A portable header that includes the toolkit header <fontconfig/fontconfig.h>: the
// portability check must refuse it.
#pragma once

#include <fontconfig/fontconfig.h>
