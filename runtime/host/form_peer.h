// What the host's message box needs of the form peers.
#pragma once

#include "rt/platform.h"

class Fl_Window;

namespace rt::host {

// The FLTK window of a form's peer.
Fl_Window* WindowOf(FormPeer& peer);

}  // namespace rt::host
