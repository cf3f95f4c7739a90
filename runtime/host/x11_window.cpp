// Creates FLTK's top-level windows with their window-manager hints in place
// before the first map, which FLTK's own window creation does not allow.
#define FL_INTERNALS 1
#include "x11_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cctype>
#include <vector>

#include "rt/forms.h"

#include "rt/icon.h"

namespace rt::host {
namespace {

Atom Intern(const char* name) { return XInternAtom(fl_display, name, False); }

// Atom is an unsigned long, the element type Xlib expects for format 32, so the vector's storage
// can be passed as it is. The count is in atoms, not bytes, and an empty list writes an empty
// property.
void SetAtoms(Window xid, const char* property, const std::vector<Atom>& atoms) {
  XChangeProperty(fl_display, xid, Intern(property), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

void SetIcon(Window xid, const Image& icon) {
  // Format 32 properties are arrays of long, whatever long's size.
  std::vector<unsigned long> data{static_cast<unsigned long>(icon.width), static_cast<unsigned long>(icon.height)};
  // Each 32-bit pixel is widened to a long of its own; a 2 x 2 icon makes six items, the width and
  // height followed by four pixels.
  data.insert(data.end(), icon.argb.begin(), icon.argb.end());
  XChangeProperty(fl_display, xid, Intern("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
}

// Picks the first shown, non-modal window in FLTK's list other than `except`; 0 means there is
// none, and the caller then sets no transient hint.
Window MainWindow(const Fl_Window& except) {
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
    if (w != &except && w->shown() && !w->modal()) return fl_xid(w);
  return 0;
}

}  // namespace

void CreateAndMap(Fl_Window& window, const WindowHints& hints) {
  // The display must be open before anything below uses fl_display, fl_screen, fl_visual or
  // fl_colormap.
  fl_open_display();
  window.labeltype(FL_NO_LABEL);
  window.border(hints.decorated ? 1 : 0);
  // Equal minimum and maximum sizes fix the window's size. This and the border are set before
  // sendxjunk(), which turns them into hints.
  window.size_range(window.w(), window.h(), window.w(), window.h());

  XSetWindowAttributes attr{};
  // A window whose visual or depth differs from the root's needs its own border pixel and
  // colormap; with the inherited defaults, XCreateWindow can fail with BadMatch.
  attr.border_pixel = 0;
  attr.colormap = fl_colormap;
  attr.bit_gravity = NorthWestGravity;
  attr.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | KeymapStateMask |
                    FocusChangeMask | ButtonPressMask | ButtonReleaseMask | EnterWindowMask | LeaveWindowMask |
                    PointerMotionMask | PropertyChangeMask;
  const Window xid =
      XCreateWindow(fl_display, RootWindow(fl_display, fl_screen), window.x(), window.y(), window.w(), window.h(),
                    0, fl_visual->depth, InputOutput, fl_visual->visual,
                    CWBorderPixel | CWColormap | CWEventMask | CWBitGravity, &attr);
  // From here FLTK knows the X window as this Fl_Window's, so fl_xid() finds it; SetWindowName()
  // below depends on that.
  Fl_X* x = Fl_X::set_xid(&window, xid);
  x->sendxjunk();  // size hints (fixed size, position) and Motif decorations

  Atom protocols[] = {Intern("WM_DELETE_WINDOW")};
  XSetWMProtocols(fl_display, xid, protocols, 1);
  std::string className = ToUtf8(AppTitle()), instanceName = className;
  // The cast to unsigned char matters because UTF-8 bytes above 0x7F may be negative as char,
  // which tolower() does not accept.
  for (char& c : instanceName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  XClassHint classHint{instanceName.data(), className.data()};
  XSetClassHint(fl_display, xid, &classHint);
  XWMHints wmHints{};
  wmHints.flags = InputHint | StateHint;
  wmHints.input = True;
  wmHints.initial_state = NormalState;
  XSetWMHints(fl_display, xid, &wmHints);
  // Held as a long because Xlib reads format 32 data in longs, even for a single value.
  const long pid = getpid();
  XChangeProperty(fl_display, xid, Intern("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);

  std::vector<Atom> state;
  if (hints.skipTaskbar) state = {Intern("_NET_WM_STATE_SKIP_TASKBAR"), Intern("_NET_WM_STATE_SKIP_PAGER")};
  if (hints.modal) state.push_back(Intern("_NET_WM_STATE_MODAL"));
  // Writing the state directly works only while the window is unmapped; once it is mapped, the
  // window manager owns this property and changes are requested by client message. A modal window
  // with skipTaskbar gets three atoms here.
  SetAtoms(xid, "_NET_WM_STATE", state);
  SetAtoms(xid, "_NET_WM_WINDOW_TYPE",
           {Intern(hints.dialog ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL")});
  if (hints.modal) {
    if (const Window owner = MainWindow(window)) XSetTransientForHint(fl_display, xid, owner);
  }
  if (hints.icon) SetIcon(xid, *hints.icon);
  if (window.label()) SetWindowName(window, window.label());

  XMapWindow(fl_display, xid);
  // FLTK's own show() is not used, so its visible flag is set by hand and a first drawing is
  // requested.
  window.set_visible();
  window.redraw();
}

void SetWindowName(Fl_Window& window, const std::string& utf8) {
  const Window xid = fl_xid(&window);
  if (!xid) return;
  // Format 8 makes the length a count of bytes, not of characters.
  XChangeProperty(fl_display, xid, Intern("_NET_WM_NAME"), Intern("UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
  char* list[] = {const_cast<char*>(utf8.c_str())};
  XTextProperty text{};
  // A positive result counts characters that could not be converted and still yields a usable
  // property, so only negative results are errors. The converted text is allocated by Xlib and
  // must be released with XFree.
  if (Xutf8TextListToTextProperty(fl_display, list, 1, XStdICCTextStyle, &text) >= Success) {
    XSetWMName(fl_display, xid, &text);
    XSetWMIconName(fl_display, xid, &text);
    XFree(text.value);
  }
}

void PublishControls(Fl_Window& window, const std::string& description) {
  const Window xid = fl_xid(&window);
  if (!xid) return;
  // Each call replaces the whole description, so `description` must list all the controls, not
  // just the changed ones.
  XChangeProperty(fl_display, xid, Intern("_PELLORN_CONTROLS"), Intern("UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(description.data()), static_cast<int>(description.size()));
}

}  // namespace rt::host
