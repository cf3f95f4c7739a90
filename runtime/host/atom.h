// Atoms on the program's display, by name; Xlib keeps the answers, so only
// the first asking of a name costs a round trip.
#pragma once

#include <X11/X.h>

namespace rt::host {

Atom Intern(const char* name);

}  // namespace rt::host
