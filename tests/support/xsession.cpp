// Test support for real windows under a private Xvfb.
#include "xsession.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

// Runs programs on a private Xvfb server and drives them over one shared X connection: it finds
// their windows by process id and title, sends them clicks and keys, and reads back properties,
// pixels and selections. The display must exist before a program is spawned, because its
// constructor sets the DISPLAY and HOME that Spawn passes on. Functions that send input end in
// WaitHandled or Settle, so a test can read the window's state straight afterwards. X errors are
// ignored, so a window that has vanished shows up as an empty, zero or false result.
extern char** environ;

namespace xtest {
namespace {

using Clock = std::chrono::steady_clock;

Atom Intern(const char* name) { return XInternAtom(VirtualDisplay::Get().display(), name, False); }

// Starts a program tied to this test process: it gets `deathSignal` when
// the test ends, however it ends (a crash, or CTest's time-out), so no Xvfb
// and no program under test outlives it.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int deathSignal,
            int errors = -1) {
  // Both pointer arrays are built before the fork: the child of a process with several threads,
  // such as one with a ClipboardManager, may call just async-signal-safe functions until exec, and
  // allocating memory is not among them.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // `env` wins over this process's environment: a program reads the first
  // of two entries with the same name.
  std::vector<std::string> environment = env;
  const auto given = [&](const std::string& entry) {
    // The name keeps its "=", so a given "DISPLAY=:5" replaces DISPLAY but not a variable whose
    // name merely starts with DISPLAY.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    return std::any_of(env.begin(), env.end(), [&](const std::string& e) { return e.starts_with(name); });
  };
  for (char** e = environ; *e; ++e)
    if (!given(*e)) environment.emplace_back(*e);
  std::vector<char*> envp;
  // The pointers are taken once environment is complete; growing the vector afterwards would move
  // its strings and leave them dangling.
  for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  int report[2];  // carries exec's error number; closes on a successful exec
  if (pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // The setting survives execve, so it holds for the started program too. Linux ties it to the
    // thread that forked, so that thread has to live as long as the program should.
    prctl(PR_SET_PDEATHSIG, deathSignal);
    if (getppid() != parent) _exit(127);  // the test ended before the line above
    // dup2 does not copy the close-on-exec flag: descriptor 2 stays open in the program while the
    // original closes at exec.
    if (errors >= 0 && dup2(errors, 2) < 0) _exit(127);
    execve(args[0], args.data(), envp.data());
    const int error = errno;
    if (write(report[1], &error, sizeof error) < 0) _exit(127);
    _exit(127);
  }
  // The parent's own write end has to go first, or the read below would never see the end of the
  // pipe after a successful exec.
  close(report[1]);
  int error = 0;
  // A successful exec closes the pipe and read returns 0. A failed one, say for a missing file,
  // sends the error number, and read returns sizeof error. When fork itself failed, nothing is
  // read.
  const bool failed = pid < 0 || read(report[0], &error, sizeof error) == sizeof error;
  close(report[0]);
  if (failed) {
    if (pid > 0) waitpid(pid, nullptr, 0);
    throw std::runtime_error("cannot start " + argv[0]);
  }
  return pid;
}

// Xlib's default handler prints the error and exits the process, which would end the whole test
// run.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

const char* g_screen = "1280x1024x24";

}  // namespace

// The geometry takes effect when the first Get() builds the display; a later call changes nothing.
// The pointer is kept, not the text, so the string has to live until then.
void VirtualDisplay::UseScreen(const char* geometry) { g_screen = geometry; }

VirtualDisplay& VirtualDisplay::Get() {
  static VirtualDisplay display;
  return display;
}

VirtualDisplay::VirtualDisplay() {
  // The programs on this display, window managers included, read no
  // settings of the user's and write nothing into the user's home (openbox
  // keeps its log there): they get an empty home of their own.
  std::string home = (std::filesystem::temp_directory_path() / "pellorn-home-XXXXXX").string();
  if (!mkdtemp(home.data())) throw std::runtime_error("no home for the test display");
  home_ = home;
  setenv("HOME", home_.c_str(), 1);
  // An empty HOME is not enough: these variables can name settings, caches and credentials
  // directly, and values inherited from the user's session would lead programs back to them.
  for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS",
                               "FONTCONFIG_FILE", "FONTCONFIG_PATH", "XENVIRONMENT", "XAUTHORITY"})
    unsetenv(variable);
  int fds[2];
  // A plain pipe, without close-on-exec, because the server has to inherit the write end whose
  // number it gets after -displayfd.
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  const std::string fd = std::to_string(fds[1]);
  // SIGTERM lets the server remove its lock file and socket.
  server_ = Spawn({"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0", g_screen, "-nolisten", "tcp"}, {}, SIGTERM);
  // With this copy closed, a server that dies early ends the read below with no digits instead of
  // blocking it. A server that picks display 99 writes "99" and a newline, and name_ becomes
  // ":99".
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  name_ = ":" + number;
  // Set once the number is known, so programs spawned from here on connect to this server.
  setenv("DISPLAY", name_.c_str(), 1);
  display_ = XOpenDisplay(name_.c_str());
  if (!display_) throw std::runtime_error("cannot open " + name_);
  XSetErrorHandler(IgnoreErrors);  // windows may vanish while we look at them
}

// The first manager stays for the life of the display: a second call returns at once, even with
// another name, since X lets just one client manage a screen.
void VirtualDisplay::StartWindowManager(const std::string& name) {
  if (windowManager_ > 0) return;
  windowManagerName_ = name;
  if (name == "openbox")
    windowManager_ = Spawn({"/usr/bin/openbox", "--sm-disable"}, {}, SIGKILL);
  else if (name == "icewm")
    windowManager_ = Spawn({"/usr/bin/icewm"}, {}, SIGKILL);
  else
    throw std::runtime_error("no window manager " + name);
  // It manages the screen once it frames a new window.
  const Window probe = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 10, 10, 0, 0, 0);
  XMapWindow(display_, probe);
  XSync(display_, False);
  // Without a manager the probe's parent is the root; a manager that frames windows puts its own
  // window in between. A failed query leaves parent 0, which counts as not framed yet.
  const bool framed = WaitFor([&] {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(display_, probe, &root, &parent, &children, &count);
    if (children) XFree(children);
    return parent && parent != root;
  });
  if (!framed) throw std::runtime_error(name + " did not start");
  XDestroyWindow(display_, probe);
  XSync(display_, False);
}

VirtualDisplay::~VirtualDisplay() {
  if (windowManager_ > 0) {
    kill(windowManager_, SIGKILL);
    waitpid(windowManager_, nullptr, 0);
  }
  if (listener_) XCloseDisplay(listener_);
  if (display_) XCloseDisplay(display_);
  if (server_ > 0) {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
  std::error_code ignored;
  // Removed last, when the window manager and the server have been reaped and can no longer write
  // into it.
  std::filesystem::remove_all(home_, ignored);
}

// Replaces the screen's whole resource string, so resources from an earlier call are lost unless
// `more` repeats them. Xlib reads the string when a program opens its connection, so call this
// before starting the program.
void VirtualDisplay::SetDpi(int dpi, const std::string& more) {
  const Window root = DefaultRootWindow(display_);
  const Atom resources = XInternAtom(display_, "RESOURCE_MANAGER", False);
  const std::string value = "Xft.dpi:\t" + std::to_string(dpi) + "\n" + more;
  XChangeProperty(display_, root, resources, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
  XSync(display_, False);
}

Program::Program(const std::string& path, const std::vector<std::string>& env) {
  VirtualDisplay::Get();
  std::string name = (std::filesystem::temp_directory_path() / "pellorn-stderr-XXXXXX").string();
  errors_ = mkostemp(name.data(), O_CLOEXEC);
  if (errors_ < 0) throw std::runtime_error("mkostemp");
  // The file has no name from here on and lives as long as a descriptor to it is open, so nothing
  // is left behind even after a crash.
  unlink(name.c_str());
  pid_ = Spawn({path}, env, SIGKILL, errors_);
}

Program::~Program() {
  // Running() also reaps a program that has ended. Its process id may then belong to another
  // process, so the signal is sent just when it has not been reaped.
  if (Running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(errors_);
}

std::string Program::Errors() const {
  std::string text;
  char buffer[4096];
  ssize_t got;
  // The program's descriptor 2 shares its file offset with errors_. pread leaves that offset
  // alone, where seeking and reading would move the place of the program's next write. Each call
  // returns the text from the start.
  for (off_t at = 0; (got = pread(errors_, buffer, sizeof buffer, at)) > 0; at += got) text.append(buffer, got);
  return text;
}

bool Program::Running() {
  if (status_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    // A death by signal is reported as a shell does it: SIGKILL, 9, becomes 137. The status is
    // stored because a process can be reaped just once.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  return true;
}

// Empty when the program is still running at the end of the timeout; the polling itself stores the
// status through Running().
std::optional<int> Program::WaitExit(std::chrono::milliseconds timeout) {
  WaitFor([&] { return !Running(); }, timeout);
  return status_;
}

// The condition is tested before the clock, so a zero timeout still tests it once, and once more
// after the last sleep even if the time ran out meanwhile.
bool WaitFor(const std::function<bool()>& holds, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (!holds()) {
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::string StringProperty(Window w, const char* property) {
  Display* d = VirtualDisplay::Get().display();
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so 1 << 20 reads up to 4 MiB. A missing property and an empty
  // one both give an empty string.
  if (XGetWindowProperty(d, w, Intern(property), 0, 1 << 20, False, AnyPropertyType, &type, &format, &count, &after,
                         &data) != Success || !data)
    return {};
  // Format 32 items are longs in Xlib's hands, whatever long's size.
  const std::size_t itemSize = format == 32 ? sizeof(long) : format / 8;
  std::string value(reinterpret_cast<char*>(data), count * itemSize);
  XFree(data);
  return value;
}

// The items of a format-32 property (atoms, windows), as Xlib hands them.
template <class T>
std::vector<T> Items(Window w, const char* property) {
  const std::string bytes = StringProperty(w, property);
  std::vector<T> items(bytes.size() / sizeof(T));
  // T has to be as wide as long, as Atom and Window are. With an 8-byte long, a property of two
  // atoms arrives as 16 bytes and gives two items.
  std::memcpy(items.data(), bytes.data(), items.size() * sizeof(T));
  return items;
}

std::vector<std::string> AtomsProperty(Window w, const char* property) {
  std::vector<std::string> names;
  for (Atom atom : Items<Atom>(w, property)) {
    char* name = XGetAtomName(VirtualDisplay::Get().display(), atom);
    names.emplace_back(name);
    XFree(name);
  }
  return names;
}

Window WindowProperty(Window w, const char* property) {
  const auto windows = Items<Window>(w, property);
  return windows.size() == 1 ? windows[0] : 0;
}

namespace {

// Client windows below `w`: on the root itself without a window manager,
// inside the window manager's frames with one.
void CollectClients(Window w, int depth, std::vector<Window>& clients) {
  Display* d = VirtualDisplay::Get().display();
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return;
  for (unsigned int i = 0; i < count; ++i) {
    // A window with this property counts as a client and is not searched further. Others are
    // descended into while depth is below 3, so a search from the root reaches four levels down,
    // enough for nested frames.
    if (!StringProperty(children[i], "_NET_WM_PID").empty())
      clients.push_back(children[i]);
    else if (depth < 3)
      CollectClients(children[i], depth + 1, clients);
  }
  if (children) XFree(children);
}

}  // namespace

std::vector<Window> FindWindows(pid_t pid, const std::string& name) {
  Display* d = VirtualDisplay::Get().display();
  std::vector<Window> clients, found;
  CollectClients(DefaultRootWindow(d), 0, clients);
  for (Window client : clients) {
    XWindowAttributes attributes;
    // Viewable means that the window and its ancestors are mapped, so a minimised or hidden window
    // is not found.
    if (!XGetWindowAttributes(d, client, &attributes) || attributes.map_state != IsViewable) continue;
    const auto windowPid = Items<long>(client, "_NET_WM_PID");
    if (windowPid.size() == 1 && windowPid[0] == pid && StringProperty(client, "_NET_WM_NAME") == name)
      found.push_back(client);
  }
  return found;
}

// A second connection, so answers to pings do not mix with the events of display(). Programs send
// those answers to the root window, hence the selection there; the XSync puts it in place before
// the first ping goes out.
Display* VirtualDisplay::listener() {
  if (!listener_) {
    listener_ = XOpenDisplay(name_.c_str());
    if (!listener_) throw std::runtime_error("cannot open " + name_);
    XSelectInput(listener_, DefaultRootWindow(listener_), SubstructureNotifyMask);
    XSync(listener_, False);
  }
  return listener_;
}

// A program takes its events in order, so its answer to a ping sent after some input shows that it
// has got past that input. A window that does not announce _NET_WM_PING gets a plain pause
// instead. Running out of time is not reported.
void WaitHandled(Window w) {
  Display* d = VirtualDisplay::Get().display();
  Atom* protocols = nullptr;
  int count = 0;
  bool answers = false;
  if (XGetWMProtocols(d, w, &protocols, &count)) {
    answers = std::find(protocols, protocols + count, Intern("_NET_WM_PING")) != protocols + count;
    XFree(protocols);
  }
  if (!answers) {
    Settle();
    return;
  }
  Display* listener = VirtualDisplay::Get().listener();
  static long asked = 0;
  // A new number for each ping keeps a late answer to an earlier one from being taken for this
  // one.
  const long question = ++asked;
  XEvent ping{};
  ping.xclient.type = ClientMessage;
  ping.xclient.format = 32;
  ping.xclient.window = w;
  ping.xclient.message_type = Intern("WM_PROTOCOLS");
  ping.xclient.data.l[0] = static_cast<long>(Intern("_NET_WM_PING"));
  ping.xclient.data.l[1] = question;  // where a window manager puts its time stamp
  ping.xclient.data.l[2] = static_cast<long>(w);
  XSendEvent(d, w, False, NoEventMask, &ping);
  XSync(d, False);
  WaitFor([&] {
    while (XPending(listener)) {
      XEvent answer;
      XNextEvent(listener, &answer);
      if (answer.type == ClientMessage && answer.xclient.data.l[1] == question &&
          answer.xclient.data.l[2] == static_cast<long>(w))
        return true;
    }
    // A window that is gone will not answer, for instance when the input closed it, so its
    // disappearance ends the wait too.
    XWindowAttributes attributes;
    return !XGetWindowAttributes(d, w, &attributes);
  });
}

Window WaitWindow(pid_t pid, const std::string& name, std::chrono::milliseconds timeout) {
  std::vector<Window> found;
  // Two windows with the same title count as not found, just as none does, and the result is 0.
  if (!WaitFor([&] { return (found = FindWindows(pid, name)).size() == 1; }, timeout)) return 0;
  WaitHandled(found[0]);
  return found[0];
}

bool WaitGone(pid_t pid, const std::string& name, std::chrono::milliseconds timeout) {
  return WaitFor([&] { return FindWindows(pid, name).empty(); }, timeout);
}

bool WaitFocus(Window w) {
  return WaitFor([w] { return FocusedWindow() == w; });
}

Rect Geometry(Window w) {
  Display* d = VirtualDisplay::Get().display();
  XWindowAttributes attributes{};
  XGetWindowAttributes(d, w, &attributes);
  int x = 0, y = 0;
  Window child;
  // A window's own position is relative to its parent, which is a frame under a window manager, so
  // the origin is translated to the root, where the pointer's coordinates apply.
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

std::vector<std::string> ControlOrder(Window w) {
  std::vector<std::string> names;
  std::istringstream lines(StringProperty(w, "_PELLORN_CONTROLS"));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream parts(line);
    std::string name, index;
    std::getline(parts, name, '\t');
    std::getline(parts, index, '\t');
    // The name and index form the same keys as in Controls: index -1 gives the bare name, and
    // "Opt" with index 2 gives "Opt(2)".
    names.push_back(index == "-1" ? name : name + "(" + index + ")");
  }
  return names;
}

std::map<std::string, Control> Controls(Window w) {
  std::map<std::string, Control> controls;
  std::istringstream lines(StringProperty(w, "_PELLORN_CONTROLS"));
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    std::string field;
    while (std::getline(parts, field, '\t')) fields.push_back(field);
    // getline yields no field after a trailing tab, so a line whose last field is empty comes out
    // one short; padding keeps the accesses up to fields[6] in range.
    fields.resize(7);
    Control c;
    std::istringstream(fields[3]) >> c.rect.x >> c.rect.y >> c.rect.w >> c.rect.h;
    c.visible = fields[4] == "visible";
    c.caption = fields[5];
    c.state = fields[6];
    controls[fields[1] == "-1" ? fields[0] : fields[0] + "(" + fields[1] + ")"] = c;
  }
  return controls;
}

void Click(Window w, int x, int y) {
  Display* d = VirtualDisplay::Get().display();
  const Rect at = Geometry(w);
  // XTest moves the real pointer in screen coordinates: with the window at (100, 50), a click at
  // (10, 20) lands on (110, 70), on whatever window is on top there. The last argument is a delay,
  // and CurrentTime is 0.
  XTestFakeMotionEvent(d, DefaultScreen(d), at.x + x, at.y + y, CurrentTime);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XSync(d, False);
  WaitHandled(w);
}

void ClickControl(Window w, const Control& control, int menuOffset) {
  // Aims at the middle: a control at (20, 30) of 80 by 24 with menuOffset 10 is clicked at (60,
  // 52).
  Click(w, control.rect.x + control.rect.w / 2, control.rect.y + menuOffset + control.rect.h / 2);
}

void Key(Window w, const char* keysym) {
  XSetInputFocus(VirtualDisplay::Get().display(), w, RevertToPointerRoot, CurrentTime);
  // The window handles its focus change before the key arrives.
  WaitHandled(w);
  Type(keysym);
}

void Type(const char* keysym, bool control, bool alt) {
  Display* d = VirtualDisplay::Get().display();
  const KeyCode ctrl = XKeysymToKeycode(d, XStringToKeysym("Control_L"));
  const KeyCode meta = XKeysymToKeycode(d, XStringToKeysym("Alt_L"));
  const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(keysym));
  // The modifiers go down before the key and come up after it, in reverse order; one left down
  // would alter the keys typed later. Shift is not pressed, so a capital letter's keysym types the
  // plain key.
  if (control) XTestFakeKeyEvent(d, ctrl, True, CurrentTime);
  if (alt) XTestFakeKeyEvent(d, meta, True, CurrentTime);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  if (alt) XTestFakeKeyEvent(d, meta, False, CurrentTime);
  if (control) XTestFakeKeyEvent(d, ctrl, False, CurrentTime);
  XSync(d, False);
  // The keys went to the window with the focus.
  if (const Window focus = FocusedWindow())
    WaitHandled(focus);
  else
    Settle();
}

Window FocusedWindow() {
  Display* d = VirtualDisplay::Get().display();
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  // The focus may rest on a child of the client window, or on a frame around it.
  for (Window w = focus; w && w != DefaultRootWindow(d);) {
    if (!StringProperty(w, "_NET_WM_PID").empty()) return w;
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    w = parent;
  }
  std::vector<Window> inside;
  // Nothing above the focus was a client, so it may be a frame: the search goes downwards, and the
  // answer counts when it is a single client.
  if (focus && focus != PointerRoot) CollectClients(focus, 0, inside);
  return inside.size() == 1 ? inside[0] : 0;
}

void CloseWindow(Window w) {
  Display* d = VirtualDisplay::Get().display();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.format = 32;
  event.xclient.window = w;
  // A window manager takes the request on the root window and asks the program itself. Without
  // one, the test sends WM_DELETE_WINDOW in its place.
  if (VirtualDisplay::Get().windowManaged()) {
    event.xclient.message_type = Intern("_NET_CLOSE_WINDOW");
    event.xclient.data.l[1] = 2;  // from a pager or taskbar: the user's own request
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  } else {
    event.xclient.message_type = Intern("WM_PROTOCOLS");
    event.xclient.data.l[0] = static_cast<long>(Intern("WM_DELETE_WINDOW"));
    // With an empty event mask the server delivers the message to the client that created the
    // window, whatever events it selected.
    XSendEvent(d, w, False, NoEventMask, &event);
  }
  XSync(d, False);
  if (VirtualDisplay::Get().windowManaged())
    Settle();  // the window manager passes the request on when it gets to it
  else
    WaitHandled(w);
}

void Minimize(Window w) {
  Display* d = VirtualDisplay::Get().display();
  if (VirtualDisplay::Get().windowManaged()) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.format = 32;
    event.xclient.window = w;
    event.xclient.message_type = Intern("WM_CHANGE_STATE");
    event.xclient.data.l[0] = IconicState;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  } else {
    // With no manager to iconify the window, unmapping it has the same visible effect: Viewable
    // turns false.
    XUnmapWindow(d, w);
  }
  XSync(d, False);
  Settle();
}

bool Viewable(Window w) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(VirtualDisplay::Get().display(), w, &attributes) &&
         attributes.map_state == IsViewable;
}

void DestroyWindow(Window w) {
  XDestroyWindow(VirtualDisplay::Get().display(), w);
  Settle();
}

std::optional<std::string> ClipboardText() {
  Display* d = VirtualDisplay::Get().display();
  const Window requestor = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom property = Intern("PELLORN_TEST_PASTE");
  XConvertSelection(d, Intern("CLIPBOARD"), Intern("UTF8_STRING"), property, requestor, CurrentTime);
  XFlush(d);
  std::optional<std::string> text;
  XEvent event;
  // An empty result means no answer in time or a refusal, which comes as property None; an empty
  // clipboard text gives an empty string. The fresh requestor window keeps replies to earlier
  // requests out.
  if (WaitFor([&] { return XCheckTypedWindowEvent(d, requestor, SelectionNotify, &event); }) &&
      event.xselection.property != None)
    text = StringProperty(requestor, "PELLORN_TEST_PASTE");
  XDestroyWindow(d, requestor);
  XFlush(d);
  return text;
}

Conversion Convert(const char* selection, const char* target, const char* property) {
  Display* d = VirtualDisplay::Get().display();
  const Window requestor = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  // A null `property` sends None, as obsolete clients do, which leaves the owner to choose the
  // property; the result reports the one it used.
  XConvertSelection(d, Intern(selection), Intern(target), property ? Intern(property) : None, requestor, CurrentTime);
  XFlush(d);
  Conversion result;
  XEvent event;
  if (WaitFor([&] { return XCheckTypedWindowEvent(d, requestor, SelectionNotify, &event); })) {
    // Set for a refusal as well, so a test can tell an owner that declines from one that stays
    // silent.
    result.answered = true;
    if (event.xselection.property != None) {
      char* name = XGetAtomName(d, event.xselection.property);
      result.property = name;
      XFree(name);
      Atom type;
      int format;
      unsigned long count, after;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(d, requestor, event.xselection.property, 0, 1 << 20, False, AnyPropertyType, &type,
                             &format, &count, &after, &data) == Success && data) {
        if (type != None) {
          char* typeName = XGetAtomName(d, type);
          result.type = typeName;
          XFree(typeName);
        }
        result.data.assign(reinterpret_cast<char*>(data), count * (format == 32 ? sizeof(long) : format / 8));
        XFree(data);
      }
    }
  }
  XDestroyWindow(d, requestor);
  XFlush(d);
  return result;
}

// Shared by the test's thread and the manager's: the flags are atomic, targets goes through the
// mutex, and answers is set before the thread starts and not changed afterwards.
struct ClipboardManager::State {
  bool answers;
  std::atomic<bool> stop{false};
  std::atomic<bool> ready{false};
  std::mutex mutex;
  std::vector<std::string> targets;
  std::thread thread;
  void Run(const std::string& name);
};

// Plays a clipboard manager on its own connection. A SAVE_TARGETS request makes it note the
// offered targets, fetch the clipboard's text, take over the clipboard and then confirm; from then
// on it serves the saved text to others.
void ClipboardManager::State::Run(const std::string& name) {
  Display* d = XOpenDisplay(name.c_str());
  if (!d) return;
  const auto atom = [d](const char* n) { return XInternAtom(d, n, False); };
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(d, atom("CLIPBOARD_MANAGER"), w, CurrentTime);
  // The server knows the new owner before ready is set, so a program started after the constructor
  // finds the manager.
  XSync(d, False);
  ready = true;
  std::string saved;
  XSelectionRequestEvent saving{};  // the program's request, while its text is fetched
  bool isSaving = false;
  const auto reply = [&](const XSelectionRequestEvent& r, Atom property) {
    XEvent event{};
    event.xselection = {SelectionNotify, 0, True, d, r.requestor, r.selection, r.target, property, r.time};
    XSendEvent(d, r.requestor, False, NoEventMask, &event);
  };
  while (!stop) {
    // XPending also sees events Xlib has already read, which poll on the socket would miss. The 10
    // ms limit lets the loop notice stop without any event.
    if (!XPending(d)) {
      pollfd fd{ConnectionNumber(d), POLLIN, 0};
      poll(&fd, 1, 10);
      continue;
    }
    XEvent event;
    XNextEvent(d, &event);
    if (event.type == SelectionRequest) {
      const XSelectionRequestEvent& r = event.xselectionrequest;
      if (r.selection == atom("CLIPBOARD_MANAGER") && r.target == atom("SAVE_TARGETS")) {
        std::vector<std::string> names;
        Atom type;
        int format;
        unsigned long count = 0, after;
        unsigned char* data = nullptr;
        if (r.property != None &&
            XGetWindowProperty(d, r.requestor, r.property, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                               &data) == Success && data)
          for (unsigned long i = 0; i < count; ++i) {
            char* n = XGetAtomName(d, reinterpret_cast<Atom*>(data)[i]);
            names.emplace_back(n);
            XFree(n);
          }
        if (data) XFree(data);
        {
          std::lock_guard lock(mutex);
          targets = names;
        }
        // A manager that does not answer still records the targets but sends no reply, so a test
        // can see how the program copes with its silence.
        if (!answers) continue;
        saving = r;
        isSaving = true;
        XConvertSelection(d, atom("CLIPBOARD"), atom("UTF8_STRING"), atom("MANAGER_SAVED"), w, CurrentTime);
      } else if (r.selection == atom("CLIPBOARD") && r.target == atom("UTF8_STRING")) {
        // An obsolete requestor sends None; by convention the target then names the property. The
        // text is stored before the reply announces it.
        const Atom property = r.property != None ? r.property : r.target;
        XChangeProperty(d, r.requestor, property, atom("UTF8_STRING"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(saved.data()), static_cast<int>(saved.size()));
        reply(r, property);
      } else {
        reply(r, None);
      }
    } else if (event.type == SelectionNotify && isSaving) {
      Atom type;
      int format;
      unsigned long count = 0, after;
      unsigned char* data = nullptr;
      if (event.xselection.property != None &&
          XGetWindowProperty(d, w, event.xselection.property, 0, 1 << 16, True, AnyPropertyType, &type, &format,
                             &count, &after, &data) == Success && data)
        saved.assign(reinterpret_cast<char*>(data), count);
      if (data) XFree(data);
      // Ownership is taken before the reply, because the program may quit as soon as it is told
      // that its text is saved.
      XSetSelectionOwner(d, atom("CLIPBOARD"), w, CurrentTime);
      reply(saving, saving.property);
      isSaving = false;
    }
    XFlush(d);
  }
  XCloseDisplay(d);
}

ClipboardManager::ClipboardManager(bool answers) : state_(std::make_unique<State>()) {
  state_->answers = answers;
  const std::string name = DisplayString(VirtualDisplay::Get().display());
  state_->thread = std::thread([this, name] { state_->Run(name); });
  WaitFor([this] { return state_->ready.load(); });
}

ClipboardManager::~ClipboardManager() {
  // The thread uses the state until it leaves its loop, so it is joined before the state is
  // destroyed.
  state_->stop = true;
  state_->thread.join();
}

std::vector<std::string> ClipboardManager::TargetsToSave() {
  std::lock_guard lock(state_->mutex);
  return state_->targets;
}

void KillClient(Window w) {
  // The server cuts the connection of the client that made the window; the process gets no signal
  // and notices through the lost connection.
  XKillClient(VirtualDisplay::Get().display(), w);
  Settle();
}

void Settle(std::chrono::milliseconds time) {
  // XSync covers the server's part; the pause gives other programs time to react, with nothing to
  // confirm that they did.
  XSync(VirtualDisplay::Get().display(), False);
  std::this_thread::sleep_for(time);
}

unsigned long PixelAt(Window w, int x, int y) {
  Display* d = VirtualDisplay::Get().display();
  XImage* image = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return pixel;
}

std::vector<unsigned long> Pixels(Window w, const Rect& area) {
  Display* d = VirtualDisplay::Get().display();
  XImage* image = XGetImage(d, w, area.x, area.y, area.w, area.h, AllPlanes, ZPixmap);
  std::vector<unsigned long> pixels;
  // Pixels come row by row: in an area 10 wide, the one at (3, 2) is item 23. Without an image the
  // result is empty.
  for (int y = 0; image && y < area.h; ++y)
    for (int x = 0; x < area.w; ++x) pixels.push_back(XGetPixel(image, x, y));
  if (image) XDestroyImage(image);
  return pixels;
}

int InkPixels(Window w, const Rect& area, unsigned long background) {
  Display* d = VirtualDisplay::Get().display();
  XImage* image = XGetImage(d, w, area.x, area.y, area.w, area.h, AllPlanes, ZPixmap);
  // -1 sets an unreadable area apart from one with no ink, which gives 0. A pixel counts as ink
  // when it differs from the background at all, so the soft edges of smoothed text count too.
  if (!image) return -1;
  int ink = 0;
  for (int y = 0; y < area.h; ++y)
    for (int x = 0; x < area.w; ++x) ink += XGetPixel(image, x, y) != background;
  XDestroyImage(image);
  return ink;
}

}  // namespace xtest
