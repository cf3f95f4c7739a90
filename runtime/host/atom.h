// Atoms on the program's display, by name; Xlib keeps the answers, so only
// the first asking of a name costs a round trip.
#pragma once

#include <X11/Xlib.h>

namespace rt::host {

Atom Intern(const char* name);

// Asks, in one request, for every atom that FLTK and the program name as the
// display opens and the first window maps; each later asking is answered
// from Xlib's cache. A name missing from the list costs one round trip.
void InternAtStart(Display* display);

}  // namespace rt::host
