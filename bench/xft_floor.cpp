// The floor for anti-aliased text: the least an X program can do to show one
// string with Xft. Stays until killed.
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

int main() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  const int screen = DefaultScreen(d);
  const Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, 312, 182, 0, 0, 0xF0F0F0);
  XSelectInput(d, w, ExposureMask);
  XMapWindow(d, w);
  XftFont* font = XftFontOpenName(d, screen, "Liberation Sans:pixelsize=11");
  XftDraw* draw = XftDrawCreate(d, w, DefaultVisual(d, screen), DefaultColormap(d, screen));
  XftColor black;
  XftColorAllocName(d, DefaultVisual(d, screen), DefaultColormap(d, screen), "black", &black);
  static const char text[] = "This archive was downloaded from :";
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == Expose && e.xexpose.count == 0)
      XftDrawStringUtf8(draw, &black, font, 32, 60, reinterpret_cast<const FcChar8*>(text), sizeof text - 1);
  }
}
