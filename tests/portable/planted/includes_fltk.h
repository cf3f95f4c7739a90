// A portable header that includes the toolkit header <FL/Fl.H>: the
// portability check must refuse it.
#pragma once

#include <FL/Fl.H>
