// What the Windows layer's loop and message box need of the form peers.
#pragma once

#include "win32.h"  // first: the Windows headers

#include "rt/platform.h"

namespace rt::win32 {

// The native window of a form's peer.
HWND WindowOf(FormPeer& peer);

// The hidden window that owns every form but a modal one.
HWND HiddenOwner();

// Handles `message` for the form that takes input as a dialog does (Tab,
// Enter, Esc) and Ctrl+C's copy; true when it took the message, which is
// then neither translated nor dispatched.
bool PreTranslate(MSG& message);

}  // namespace rt::win32
