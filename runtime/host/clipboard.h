// The CLIPBOARD selection, owned by the program by the ICCCM's rules.
#pragma once

#include "rt/text.h"

union _XEvent;

namespace rt::host {

// Owns the selection with `text`, offered as UTF8_STRING, STRING (Latin-1)
// and TEXT.
void SetClipboardText(const Text& text);
// Answers the requests for the selection the program owns; true when
// `event` was one of them.
bool HandleClipboardEvent(const _XEvent& event);
// Hands the text the program owns to the clipboard manager, if one runs,
// and waits a bounded time for it to take it.
void HandClipboardOver();

}  // namespace rt::host
