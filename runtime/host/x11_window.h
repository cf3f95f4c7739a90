// Top-level X windows for FLTK windows, created by the runtime so that every
// window-manager hint (no taskbar entry, dialog and modal state, the icon, the
// caption in UTF-8) is on the window before it is mapped.
#pragma once

#include <string>

class Fl_Window;

namespace rt {
struct Image;
}

namespace rt::host {

struct WindowHints {
  bool decorated = true;       // false: no window-manager decorations
  bool dialog = false;         // _NET_WM_WINDOW_TYPE_DIALOG
  bool modal = false;          // _NET_WM_STATE_MODAL and transient for the main window
  bool manualPosition = false; // the window's x and y are the client area's screen position
  bool skipTaskbar = true;     // _NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER
  const Image* icon = nullptr;
};

// Creates the X window of `window` with its hints, hands it to FLTK and maps it.
void CreateAndMap(Fl_Window& window, const WindowHints& hints);

// The caption as _NET_WM_NAME (UTF-8) and WM_NAME (ICCCM text), on a shown window.
void SetWindowName(Fl_Window& window, const std::string& utf8);

// Describes the window's controls on property _PELLORN_CONTROLS, one line a
// control: "name\tindex\tkind\tx y w h\tvisible\tcaption" (pixels, client
// area). Accessibility tools and the tests read it back from the X server.
void PublishControls(Fl_Window& window, const std::string& description);

}  // namespace rt::host
