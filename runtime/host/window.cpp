// Creates FLTK's top-level windows with their window-manager hints in place
// before the first map, which FLTK's own window creation does not allow;
// keeps them, with the window manager's frame, in the work area; activates
// them; and survives their destruction by other X clients.
#define FL_INTERNALS 1
#include "window.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <set>
#include <tuple>
#include <vector>

#include "atom.h"
#include "clipboard.h"
#include "controls.h"
#include "published_controls.h"
#include "rt/icon.h"
#include "rt/program.h"
#include "say.h"

namespace rt::host {

namespace {

// _MOTIF_WM_HINTS: what the window manager may do with the window, and what it draws.
constexpr long kMotifFunctions = 1L << 0, kMotifDecorations = 1L << 1;
constexpr long kFunctionMove = 1L << 2, kFunctionClose = 1L << 5;
constexpr long kDecorBorder = 1L << 1, kDecorTitle = 1L << 3, kDecorMenu = 1L << 4;

void SetAtoms(Window xid, const char* property, const std::vector<Atom>& atoms) {
  XChangeProperty(fl_display, xid, Intern(property), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

void SetLongs(Window xid, const char* property, Atom type, const std::vector<long>& values) {
  XChangeProperty(fl_display, xid, Intern(property), type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
}

void SetIcon(Window xid, const Image& icon) {
  // Format 32 properties are arrays of long, whatever long's size.
  std::vector<long> data{icon.width, icon.height};
  data.insert(data.end(), icon.argb.begin(), icon.argb.end());
  SetLongs(xid, "_NET_WM_ICON", XA_CARDINAL, data);
}

void SetClientIdentity(Window xid) {
  std::string className = ToUtf8(AppTitle()), instanceName = className;
  for (char& c : instanceName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  XClassHint classHint{instanceName.data(), className.data()};
  XSetClassHint(fl_display, xid, &classHint);
  // _NET_WM_PID means something only with the machine it is on.
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof host - 1) == 0) {
    char* list[] = {host};
    XTextProperty text{};
    if (XStringListToTextProperty(list, 1, &text)) {
      XSetWMClientMachine(fl_display, xid, &text);
      XFree(text.value);
    }
  }
  SetLongs(xid, "_NET_WM_PID", XA_CARDINAL, {static_cast<long>(getpid())});
}

// Windows that other clients destroyed, and a window manager's check window that has gone: requests still on their way
// to them fail, and that is expected.
std::set<XID>& DeadResources() {
  static std::set<XID> dead;
  return dead;
}

bool g_quiet = false;  // while a destroyed window is taken down

// Request serials [first, end) whose errors are expected: requests about
// other clients' windows, which may go at any time, and the requests sent
// while a window of ours was being destroyed from outside.
struct Span {
  unsigned long first, end;
  bool anyError;  // false: only errors about a resource that has gone
};
std::deque<Span>& ExpectedSpans() {
  static std::deque<Span> spans;
  return spans;
}

// The request and first error codes of RENDER (pictures).
int g_renderOpcode = -1, g_renderErrors = -1;

bool AboutGoneResource(const XErrorEvent& e) {
  return e.error_code == BadWindow || e.error_code == BadDrawable || e.error_code == BadPixmap ||
         e.error_code == BadMatch || (g_renderErrors > 0 && e.error_code == g_renderErrors + 1 /* BadPicture */);
}

// Freeing what is already gone changes nothing, whoever destroyed it.
bool FreesWhatIsGone(const XErrorEvent& e) {
  constexpr int kRenderFreePicture = 7;
  return (e.request_code == X_FreePixmap || e.request_code == X_DestroyWindow || e.request_code == X_FreeGC ||
          (e.request_code == g_renderOpcode && e.minor_code == kRenderFreePicture)) &&
         AboutGoneResource(e);
}

bool Expected(const XErrorEvent& e) {
  if (DeadResources().count(e.resourceid) || FreesWhatIsGone(e)) return true;
  for (const Span& span : ExpectedSpans())
    if (e.serial >= span.first && e.serial < span.end && (span.anyError || AboutGoneResource(e))) return true;
  return false;
}

// An error arrives as soon as Xlib reads it, possibly before the events
// that came before it (such as a DestroyNotify) are handled; so each is
// judged after them, and an unexpected one is reported once for each kind.
std::vector<XErrorEvent>& PendingErrors() {
  static std::vector<XErrorEvent> pending;
  return pending;
}

void JudgeErrors(void* = nullptr) {
  static std::set<std::tuple<int, int, int>> reported;
  for (const XErrorEvent& e : PendingErrors()) {
    if (Expected(e) || !reported.insert({e.error_code, e.request_code, e.minor_code}).second) continue;
    char text[160] = {};
    XGetErrorText(e.display, e.error_code, text, sizeof text);
    char where[80];
    std::snprintf(where, sizeof where, " (request %d.%d, resource 0x%lx)", e.request_code, e.minor_code, e.resourceid);
    Say("X error: " + Printable(text) + where);
  }
  PendingErrors().clear();
  // Every error of the requests the server has handled is in: their spans are done with.
  auto& spans = ExpectedSpans();
  while (!spans.empty() && spans.front().end <= LastKnownRequestProcessed(fl_display)) spans.pop_front();
}

int OnXError(Display*, XErrorEvent* error) {
  if (!g_quiet && PendingErrors().size() < 4096) PendingErrors().push_back(*error);
  return 0;
}

void ExpectErrorsFrom(unsigned long first, bool anyError) {
  ExpectedSpans().push_back({first, NextRequest(fl_display), anyError});
}

[[noreturn]] int OnConnectionLost(Display* display) {
  Say("the connection to the X display \"" + Printable(DisplayString(display)) +
      "\" was lost: the server ended, or a client closed it.");
  std::_Exit(1);
}

// The first value of `w`'s 32-bit property `name`, whatever its type, and
// whether it is one WINDOW, as a window manager's mark is.
struct Mark {
  unsigned long value = 0;
  bool wellFormed = false;
};
Mark MarkIn(Window w, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Mark mark;
  if (XGetWindowProperty(fl_display, w, Intern(name), 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                         &data) == Success &&
      data && format == 32 && count >= 1) {
    mark.value = *reinterpret_cast<unsigned long*>(data);
    mark.wellFormed = type == XA_WINDOW && count == 1 && after == 0;
  }
  if (data) XFree(data);
  return mark;
}

// A running window manager names a window that names itself. One that has
// gone may leave the root's property behind, naming a window that is gone
// too, and another client may leave one of any type naming anything. Then
// nobody manages the screen, and the errors of asking the window it names
// (ours, or FLTK's own, which reads the mark whatever its type) are expected.
bool WindowManagerRuns() {
  const Mark root = MarkIn(RootWindow(fl_display, fl_screen), "_NET_SUPPORTING_WM_CHECK");
  if (!root.value) return false;
  g_quiet = true;  // the named window may be gone
  const Mark check = MarkIn(root.value, "_NET_SUPPORTING_WM_CHECK");
  XSync(fl_display, False);
  g_quiet = false;
  const bool runs = root.wellFormed && check.wellFormed && check.value == root.value;
  if (!runs) DeadResources().insert(root.value);
  return runs;
}

// The window's ICCCM state as the window manager last set it, or
// WithdrawnState when it set none.
long WmState(Window xid) {
  Atom type;
  int format;
  unsigned long count = 0, after;
  unsigned char* data = nullptr;
  long state = WithdrawnState;
  const unsigned long first = NextRequest(fl_display);
  if (XGetWindowProperty(fl_display, xid, Intern("WM_STATE"), 0, 2, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success &&
      data && format == 32 && count >= 1)
    state = *reinterpret_cast<long*>(data);
  if (data) XFree(data);
  ExpectErrorsFrom(first, false);  // the window may have been destroyed meanwhile
  return state;
}

// Windows unmapped from outside that wait for the window manager to take
// note before they are mapped again.
std::set<Window>& AwaitingWindowManager() {
  static std::set<Window> awaiting;
  return awaiting;
}

void ShowAgain(void* xid) {
  AwaitingWindowManager().erase(reinterpret_cast<Window>(xid));
  Fl::remove_timeout(&ShowAgain, xid);
  FormWindow* window = FormWindow::Find(reinterpret_cast<Window>(xid));
  if (!window || window->destroyed()) return;
  const unsigned long first = NextRequest(fl_display);
  window->show();
  ExpectErrorsFrom(first, false);  // another client may destroy it first
}

// A window the window manager still shows as normal is mapped again once
// the manager has seen the unmap: a map request before that is taken as
// one for the window it still manages, and then the unmap withdraws it.
// Should the manager never say, the window comes back after a while anyway.
constexpr double kWindowManagerPatience = 0.5;

void ShowAgainWhenSeen(Window xid) {
  void* data = reinterpret_cast<void*>(xid);
  if (Fl::has_timeout(&ShowAgain, data) && !AwaitingWindowManager().count(xid)) return;
  if (WindowManagerRuns() && WmState(xid) == NormalState) {
    if (AwaitingWindowManager().insert(xid).second) Fl::add_timeout(kWindowManagerPatience, &ShowAgain, data);
    return;
  }
  Fl::remove_timeout(&ShowAgain, data);
  AwaitingWindowManager().erase(xid);
  Fl::add_timeout(0.0, &ShowAgain, data);
}

// The 32-bit CARDINAL values of `w`'s property `name`, at most `count`; none
// when it has another type or format, or `w` is gone.
std::vector<long> Cardinals(Window w, const char* name, long count) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  const unsigned long first = NextRequest(fl_display);
  if (XGetWindowProperty(fl_display, w, Intern(name), 0, count, False, XA_CARDINAL, &type, &format, &items, &after,
                         &data) == Success &&
      data && type == XA_CARDINAL && format == 32) {
    const auto* longs = reinterpret_cast<const long*>(data);
    values.assign(longs, longs + items);
  }
  if (data) XFree(data);
  ExpectErrorsFrom(first, false);  // a window of ours may have been destroyed meanwhile
  return values;
}

// The work area of the screen that holds the point: the part of it that the
// window manager leaves to windows on the current desktop (_NET_WORKAREA),
// else the whole screen.
PixelRect WorkAreaAt(int x, int y) {
  PixelRect screen;
  Fl::screen_xywh(screen.x, screen.y, screen.w, screen.h, x, y);
  const Window root = RootWindow(fl_display, fl_screen);
  const std::vector<long> desktop = Cardinals(root, "_NET_CURRENT_DESKTOP", 1);
  const long index = desktop.empty() || desktop[0] < 0 || desktop[0] > 1023 ? 0 : desktop[0];
  const std::vector<long> area = Cardinals(root, "_NET_WORKAREA", 4 * (index + 1));
  if (area.size() < static_cast<std::size_t>(4 * (index + 1))) return screen;
  const long* a = &area[static_cast<std::size_t>(4 * index)];
  const long left = std::max<long>(screen.x, a[0]), top = std::max<long>(screen.y, a[1]);
  const long right = std::min<long>(screen.x + screen.w, a[0] + a[2]);
  const long bottom = std::min<long>(screen.y + screen.h, a[1] + a[3]);
  if (right <= left || bottom <= top) return screen;
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
}

// The frame the window manager last drew around a window kept in the work
// area: the one the next such window will most likely get.
FrameExtents g_lastFrame;

Point KeptInWorkArea(const Fl_Window& window, const FrameExtents& frame) {
  return FitIntoWorkArea({window.x(), window.y(), window.w(), window.h()}, frame, WorkAreaAt(window.x(), window.y()));
}

// The window manager says what its frame around the window is: the window
// moves, if it must, so that the frame fits the work area too.
void KeepInWorkArea(Window xid) {
  FormWindow* window = FormWindow::Find(xid);
  if (!window || window->destroyed() || !window->hints().keepInWorkArea) return;
  const std::vector<long> extents = Cardinals(xid, "_NET_FRAME_EXTENTS", 4);
  if (extents.size() != 4) return;
  const auto extent = [](long value) { return static_cast<int>(std::clamp<long>(value, 0, 1 << 14)); };
  g_lastFrame = {extent(extents[0]), extent(extents[1]), extent(extents[2]), extent(extents[3])};
  const Point at = KeptInWorkArea(*window, g_lastFrame);
  if (at.x != window->x() || at.y != window->y()) window->position(at.x, at.y);
}

int OnSystemEvent(void* event, void*) {
  const auto* x = static_cast<const XEvent*>(event);
  if (HandleClipboardEvent(*x)) return 1;
  switch (x->type) {
    case ClientMessage: {
      const bool protocol = x->xclient.message_type == Intern("WM_PROTOCOLS") && x->xclient.format == 32;
      const auto request = static_cast<Atom>(x->xclient.data.l[0]);
      // A window manager, or any client, asks whether the program still
      // handles its events: the answer goes back to the root window, and
      // says that every event before the question has been handled.
      if (protocol && request == Intern("_NET_WM_PING")) {
        XEvent pong = *x;
        pong.xclient.window = RootWindow(fl_display, fl_screen);
        XSendEvent(fl_display, pong.xclient.window, False, SubstructureNotifyMask | SubstructureRedirectMask, &pong);
        return 1;
      }
      // FLTK closes the window on any message whose first value is
      // WM_DELETE_WINDOW; only the ICCCM's WM_PROTOCOLS message of format 32 is a close.
      return request == Intern("WM_DELETE_WINDOW") && !protocol;
    }
    case DestroyNotify: {
      if (x->xdestroywindow.event != x->xdestroywindow.window) return 0;
      FormWindow* window = FormWindow::Find(x->xdestroywindow.window);
      if (!window || window->destroyed()) return 0;
      window->MarkDestroyed();
      DeadResources().insert(x->xdestroywindow.window);
      // What was sent to it, and to what was drawn on it, from the moment
      // it went until it is taken down, fails.
      const unsigned long destroyed = x->xdestroywindow.serial;
      if (window->events()) window->events()->OnDestroyed();
      ExpectErrorsFrom(destroyed, false);
      return 1;
    }
    case UnmapNotify:
      // A window the program still shows was minimized (a window manager
      // may offer that whatever the hints say) or unmapped from outside:
      // the form says whether it comes back (rt::Form::OnMinimized), once
      // the window manager has seen the unmap.
      if (x->xunmap.event == x->xunmap.window) {
        FormWindow* window = FormWindow::Find(x->xunmap.window);
        if (window && window->events() && window->events()->OnMinimized()) ShowAgainWhenSeen(x->xunmap.window);
      }
      return 0;
    case PropertyNotify:
      if (x->xproperty.atom == Intern("_NET_FRAME_EXTENTS") && x->xproperty.state == PropertyNewValue)
        KeepInWorkArea(x->xproperty.window);
      if (AwaitingWindowManager().count(x->xproperty.window) && x->xproperty.atom == Intern("WM_STATE") &&
          WmState(x->xproperty.window) != NormalState)
        ShowAgain(reinterpret_cast<void*>(x->xproperty.window));
      return 0;
    case MapNotify:
      // A new window is the active one, as on Windows. A window manager sees
      // to that itself; without one, the program does. The window may be
      // unmapped again before the request arrives.
      if (x->xmap.event == x->xmap.window && FormWindow::Find(x->xmap.window) && !WindowManagerRuns()) {
        const unsigned long first = NextRequest(fl_display);
        XSetInputFocus(fl_display, x->xmap.window, RevertToParent, CurrentTime);
        ExpectErrorsFrom(first, false);
      }
      return 0;
    default:
      return 0;
  }
}

// From the first window on: X errors about windows that other clients
// destroyed are expected and dropped, and any other is reported in one line;
// a destroyed form window is reported to its WindowEvents; a lost
// connection ends the program with one line.
void WatchWindows() {
  static const bool watching = [] {
    XSetErrorHandler(&OnXError);
    XSetIOErrorHandler(&OnConnectionLost);
    int firstEvent = 0;
    if (!XQueryExtension(fl_display, "RENDER", &g_renderOpcode, &firstEvent, &g_renderErrors))
      g_renderOpcode = g_renderErrors = -1;
    WindowManagerRuns();  // marks a stale check window as gone
    Fl::add_system_handler(&OnSystemEvent, nullptr);
    Fl::add_check(&JudgeErrors);
    return true;
  }();
  (void)watching;
}

}  // namespace

ExpectedErrors::ExpectedErrors() : first_(NextRequest(fl_display)) {}
ExpectedErrors::~ExpectedErrors() { ExpectErrorsFrom(first_, true); }

void EndSession() {
  if (!fl_display) return;
  HandClipboardOver();
  XSync(fl_display, False);
  JudgeErrors();
}

void ForgetDestroyedWindow(Fl_Window& window) {
  g_quiet = true;
  window.hide();
  XSync(fl_display, False);
  g_quiet = false;
}

void CreateAndMap(Fl_Window& window, const WindowHints& hints, const std::string& controls) {
  fl_open_display();
  WatchWindows();
  window.labeltype(FL_NO_LABEL);
  window.border(hints.decorated ? 1 : 0);
  window.size_range(window.w(), window.h(), window.w(), window.h());
  if (hints.keepInWorkArea) {
    if (!WindowManagerRuns()) g_lastFrame = {};
    const Point at = KeptInWorkArea(window, g_lastFrame);
    window.position(at.x, at.y);
  }

  XSetWindowAttributes attr{};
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
  Fl_X* x = Fl_X::set_xid(&window, xid);
  x->sendxjunk();  // size hints: fixed size, and the position when it is given

  // Move and close only: a window without a taskbar button that could be
  // minimized would have no way back.
  SetLongs(xid, "_MOTIF_WM_HINTS", Intern("_MOTIF_WM_HINTS"),
           {kMotifFunctions | kMotifDecorations, kFunctionMove | kFunctionClose,
            hints.decorated ? kDecorBorder | kDecorTitle | kDecorMenu : 0, 0, 0});
  Atom protocols[] = {Intern("WM_DELETE_WINDOW"), Intern("_NET_WM_PING")};
  XSetWMProtocols(fl_display, xid, protocols, 2);
  SetClientIdentity(xid);
  XWMHints wmHints{};
  wmHints.flags = InputHint | StateHint;
  wmHints.input = True;
  wmHints.initial_state = NormalState;
  XSetWMHints(fl_display, xid, &wmHints);

  std::vector<Atom> state;
  if (hints.skipTaskbar) state = {Intern("_NET_WM_STATE_SKIP_TASKBAR"), Intern("_NET_WM_STATE_SKIP_PAGER")};
  if (hints.modal) state.push_back(Intern("_NET_WM_STATE_MODAL"));
  SetAtoms(xid, "_NET_WM_STATE", state);
  SetAtoms(xid, "_NET_WM_WINDOW_TYPE",
           {Intern(hints.dialog ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL")});
  if (hints.owner && hints.owner->shown()) XSetTransientForHint(fl_display, xid, fl_xid(hints.owner));
  if (hints.icon && !hints.icon->argb.empty()) SetIcon(xid, *hints.icon);
  if (window.label()) SetWindowName(window, window.label());
  PublishControls(window, controls);

  XMapWindow(fl_display, xid);
  window.set_visible();
  window.redraw();
}

void SetWindowName(Fl_Window& window, const std::string& utf8) {
  const Window xid = fl_xid(&window);
  if (!xid) return;
  XChangeProperty(fl_display, xid, Intern("_NET_WM_NAME"), Intern("UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
  // The ICCCM names: STRING is Latin-1. A name that Latin-1 cannot hold goes
  // as UTF8_STRING, which window managers read as well; Xlib's own
  // conversion would load its locale database, a third of the start-up.
  const Text text = FromUtf8(utf8);
  const bool latin1 = FitsLatin1(text);
  const std::string name = latin1 ? ToLatin1(text) : utf8;
  const Atom type = latin1 ? XA_STRING : Intern("UTF8_STRING");
  for (const Atom property : {XA_WM_NAME, XA_WM_ICON_NAME})
    XChangeProperty(fl_display, xid, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name.data()), static_cast<int>(name.size()));
}

void ActivateWindow(Fl_Window& window) {
  const Window xid = fl_xid(&window);
  if (!xid) return;
  if (WindowManagerRuns()) {
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = xid;
    request.xclient.message_type = Intern("_NET_ACTIVE_WINDOW");
    request.xclient.format = 32;
    request.xclient.data.l[0] = 1;  // from an application
    request.xclient.data.l[1] = static_cast<long>(fl_event_time);
    XSendEvent(fl_display, RootWindow(fl_display, fl_screen), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &request);
  } else {
    // Another client may unmap the window before the request arrives.
    const unsigned long first = NextRequest(fl_display);
    XSetInputFocus(fl_display, xid, RevertToParent, CurrentTime);
    ExpectErrorsFrom(first, false);
  }
  XFlush(fl_display);
}

}  // namespace rt::host
