// What the Windows layer's loop and message box need of the form peers.
#pragma once

#include "win32.h"  // first: the Windows headers

#include "rt/platform.h"

namespace rt::win32 {

// The native window of a form's peer.
HWND WindowOf(FormPeer& peer);

// The hidden window that owns every form but a modal one.
HWND HiddenOwner();

// Hands a key message to the form that takes input, whose engine decides it
// (rt::DecideKey), then what it leaves to the dialog manager (Tab, the
// arrows); true when either took the message, which is then neither
// translated nor dispatched. An error from event code ends the program
// through rt::EndOnEscapedError, as in the window procedure.
bool PreTranslate(MSG& message);

}  // namespace rt::win32
