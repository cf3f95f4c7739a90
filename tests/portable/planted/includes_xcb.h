// A portable header that includes the toolkit header <xcb/xcb.h>: the
// portability check must refuse it.
#pragma once

#include <xcb/xcb.h>
