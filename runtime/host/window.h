// Top-level X windows for FLTK windows, created by the runtime so that every
// window-manager hint (no taskbar entry, dialog and modal state, what the
// window manager may do, the icon, the caption in UTF-8) is on the window
// before it is mapped; keeping a window, frame included, in the work area;
// activation; and windows destroyed by other clients.
#pragma once

#include <string>

#include "rt/layout.h"
#include "rt/text.h"

class Fl_Window;

namespace rt {
struct Image;
}

namespace rt::host {

struct WindowHints {
  bool decorated = true;        // false: no window-manager decorations
  bool dialog = false;          // _NET_WM_WINDOW_TYPE_DIALOG
  bool modal = false;           // _NET_WM_STATE_MODAL
  bool manualPosition = false;  // the window's x and y are the client area's screen position
  // Moved the least distance that fits it, with the window manager's frame
  // (_NET_FRAME_EXTENTS), into the work area of its screen (_NET_WORKAREA,
  // else the screen): before it is mapped with the frame the manager last
  // drew, and again whenever the manager says what its frame is.
  bool keepInWorkArea = false;
  bool skipTaskbar = true;      // _NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER
  Fl_Window* owner = nullptr;  // WM_TRANSIENT_FOR
  const Image* icon = nullptr;
};

// Creates the X window of `window` with its hints and its published
// controls, hands it to FLTK and maps it. The window manager may move and
// close it, never minimize, maximize or resize it.
void CreateAndMap(Fl_Window& window, const WindowHints& hints, const std::string& controls);

// The caption as _NET_WM_NAME (UTF-8) and WM_NAME (ICCCM text), on a shown window.
void SetWindowName(Fl_Window& window, const std::string& utf8);

// Asks for the window to be active with the keyboard focus: through the
// window manager when one runs, else directly.
void ActivateWindow(Fl_Window& window);

// Hides a window that another client destroyed, without reporting the
// errors that doing so causes.
void ForgetDestroyedWindow(Fl_Window& window);

// While it lives, the requests sent may fail without a report: they concern
// other clients' windows, which may go at any time.
class ExpectedErrors {
 public:
  ExpectedErrors();
  ~ExpectedErrors();
  ExpectedErrors(const ExpectedErrors&) = delete;
  ExpectedErrors& operator=(const ExpectedErrors&) = delete;

 private:
  unsigned long first_;
};

// The end of the program's X session, once its windows are hidden: the
// clipboard goes to the clipboard manager, and the last X errors are judged.
void EndSession();

}  // namespace rt::host
