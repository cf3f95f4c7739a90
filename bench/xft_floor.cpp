// The floor for anti-aliased text: the least an X program can do to show one
// string with Xft, the notice window's first label where its plan puts it
// (notice_plan.h). Stays until killed.
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <cstring>
#include <iterator>
#include <string>

#include "notice_plan.h"

namespace {

// The notice window's visible label highest in its stacking order: the first one read.
const notice_plan::Control& FirstLabel() {
  for (auto slot = std::rbegin(notice_plan::kPaintOrder); slot != std::rend(notice_plan::kPaintOrder); ++slot) {
    const notice_plan::Control& c = notice_plan::kControls[*slot];
    if (c.kind == notice_plan::Kind::Label && c.visible) return c;
  }
  return notice_plan::kControls[0];
}

}  // namespace

int main() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  const int screen = DefaultScreen(d);
  const Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, notice_plan::kWidth,
                                       notice_plan::kClientHeight + notice_plan::kMenu, 0, 0, 0xF0F0F0);
  XSelectInput(d, w, ExposureMask);
  XMapWindow(d, w);
  const std::string pattern = "Liberation Sans:pixelsize=" + std::to_string(notice_plan::kPixelSize);
  XftFont* font = XftFontOpenName(d, screen, pattern.c_str());
  XftDraw* draw = XftDrawCreate(d, w, DefaultVisual(d, screen), DefaultColormap(d, screen));
  XftColor black;
  XftColorAllocName(d, DefaultVisual(d, screen), DefaultColormap(d, screen), "black", &black);
  const notice_plan::Control& label = FirstLabel();
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == Expose && e.xexpose.count == 0)
      XftDrawStringUtf8(draw, &black, font, label.x, label.y + notice_plan::kMenu + font->ascent,
                        reinterpret_cast<const FcChar8*>(label.caption), static_cast<int>(std::strlen(label.caption)));
  }
}
