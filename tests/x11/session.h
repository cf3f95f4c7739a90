// One run of Pellorn on the virtual display, as the window tests drive it:
// its notice window, found and focused, and the About dialog opened from the
// menu with a real click.
#pragma once

#include <string>

#include "app/identity.h"
#include "xsession.h"

namespace xtest {

inline const std::string kNotice = "Tolvarine";
inline const std::string kTitle = rt::ToUtf8(app::Info().title);  // the application title, as configured
inline const std::string kAbout = "\xC3\x80 propos de " + kTitle;  // "À propos de Pellorn" in UTF-8

struct Session {
  // At `dpi`, with any more X resources; the display is back at 96 and
  // without them when the session ends.
  explicit Session(int dpi = 96, const std::string& resources = "")
      : program((VirtualDisplay::Get().SetDpi(dpi, resources), PELLORN_BINARY)) {
    notice = WaitWindow(program.pid(), kNotice);
    menuHeight = -Controls(notice)["About(1)"].rect.y;  // the menu bar, above the client area
    // A new window takes the focus by itself: from the window manager, or
    // on a bare server from the program.
    WaitFocus(notice);
  }
  ~Session() { VirtualDisplay::Get().SetDpi(96); }
  Window OpenAbout() {
    const Control entry = Controls(notice)["About(1)"];
    Click(notice, entry.rect.x + entry.rect.w / 2, menuHeight / 2);
    return WaitWindow(program.pid(), kAbout);
  }
  Program program;
  Window notice = 0;
  int menuHeight = 0;
};

}  // namespace xtest
