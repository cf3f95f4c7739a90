// A portable header that includes the toolkit header <X11/Xft/Xft.h>: the
// portability check must refuse it.
#pragma once

#include <X11/Xft/Xft.h>
