// Test support for real windows: a private Xvfb, the program under test as a
// child process, real input through XTest, and window properties read back
// from the X server.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace xtest {

// How long a wait may last before it counts as failed. Waits end as soon as
// what they wait for holds, so only a failure takes this long.
constexpr std::chrono::seconds kPatience{10};

// One Xvfb for the test binary, started on first use.
class VirtualDisplay {
 public:
  static VirtualDisplay& Get();
  // The screen's size and depth, as Xvfb takes them ("1280x1024x24", the
  // default); only before the first Get().
  static void UseScreen(const char* geometry);
  Display* display() const { return display_; }
  // A second connection that hears what clients send to the root window,
  // such as the answers to _NET_WM_PING.
  Display* listener();
  // Sets Xft.dpi in the root window's resources, and any `more` resource lines.
  void SetDpi(int dpi, const std::string& more = "");
  // Starts a window manager ("openbox" or "icewm") on the display, as users
  // run it, and waits until it manages the screen.
  void StartWindowManager(const std::string& name = "openbox");
  const std::string& windowManager() const { return windowManagerName_; }
  bool windowManaged() const { return windowManager_ > 0; }
  ~VirtualDisplay();

 private:
  VirtualDisplay();
  pid_t server_ = -1;
  pid_t windowManager_ = -1;
  std::string windowManagerName_;
  std::string name_;
  std::string home_;  // HOME of everything on the display
  Display* display_ = nullptr;
  Display* listener_ = nullptr;
};

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

struct Control {
  Rect rect;  // pixels, in the client area
  bool visible = false;
  std::string caption;
  std::string state;  // "focused", "highlighted" or empty
};

// A program started on the virtual display. What it writes to its standard
// error is kept for the test.
class Program {
 public:
  explicit Program(const std::string& path, const std::vector<std::string>& env = {});
  ~Program();  // kills it if it still runs
  pid_t pid() const { return pid_; }
  std::string Errors() const;  // its standard error so far
  bool Running();
  // Waits for the exit; the status, or nullopt on timeout.
  std::optional<int> WaitExit(std::chrono::milliseconds timeout = kPatience);

 private:
  pid_t pid_ = -1;
  int errors_ = -1;
  std::optional<int> status_;
};

// Waits until the program that owns `w` has handled every event that reached
// it so far: it answers a _NET_WM_PING in the order of its events. Where `w`
// answers no ping, it waits a moment instead. Returns as soon as `w` is gone.
void WaitHandled(Window w);

// Polls until `holds` is true, and says whether it came true in time.
bool WaitFor(const std::function<bool()>& holds, std::chrono::milliseconds timeout = kPatience);

// Viewable top-level windows of `pid` whose _NET_WM_NAME is `name`.
std::vector<Window> FindWindows(pid_t pid, const std::string& name);
// Waits until exactly one such window is viewable, and returns it (0 on timeout).
Window WaitWindow(pid_t pid, const std::string& name, std::chrono::milliseconds timeout = kPatience);
// Waits until no such window is viewable.
bool WaitGone(pid_t pid, const std::string& name, std::chrono::milliseconds timeout = kPatience);

std::string StringProperty(Window w, const char* property);  // raw bytes
std::vector<std::string> AtomsProperty(Window w, const char* property);
Window WindowProperty(Window w, const char* property);
Rect Geometry(Window w);  // position on the root window and size
std::map<std::string, Control> Controls(Window w);  // by "name" or "name(index)"
// The names in Controls(), in the order the window publishes them: the top
// of the stacking order first, then the menu entries.
std::vector<std::string> ControlOrder(Window w);

// Real input: moves the pointer and clicks, at a point of the window.
void Click(Window w, int x, int y);
void ClickControl(Window w, const Control& control, int menuOffset);
// Gives the window the keyboard focus, as a window manager would, and types a key.
void Key(Window w, const char* keysym);
// Types a key, with Control or Alt held if asked, to whichever window has
// the focus.
void Type(const char* keysym, bool control = false, bool alt = false);
// The top-level client window that holds the keyboard focus, or 0.
Window FocusedWindow();
// Waits until `w` holds the focus.
bool WaitFocus(Window w);
// Asks the window manager to close the window (WM_DELETE_WINDOW without one).
void CloseWindow(Window w);
// Minimizes the window through the window manager (ICCCM WM_CHANGE_STATE);
// without one, unmaps it from this client.
void Minimize(Window w);
// True while the window is mapped and viewable.
bool Viewable(Window w);
// Destroys the window from this client, as xdotool windowclose does.
void DestroyWindow(Window w);
// The CLIPBOARD selection as UTF-8 text, asked of its owner.
std::optional<std::string> ClipboardText();
// The owner's answer to a request to convert `selection` to `target`.
struct Conversion {
  bool answered = false;  // a SelectionNotify came back
  std::string property;   // where the owner says it put the data; empty for None
  std::string type;
  std::string data;
};
Conversion Convert(const char* selection, const char* target, const char* property);
// A clipboard manager by the freedesktop.org convention, on a connection
// and thread of its own: it owns CLIPBOARD_MANAGER; asked to convert
// SAVE_TARGETS, it copies the CLIPBOARD text as UTF8_STRING, takes CLIPBOARD
// over and says it is done. A mute one never answers.
class ClipboardManager {
 public:
  explicit ClipboardManager(bool answers = true);
  ~ClipboardManager();
  ClipboardManager(const ClipboardManager&) = delete;
  ClipboardManager& operator=(const ClipboardManager&) = delete;
  // The targets the program asked to save, once it asked.
  std::vector<std::string> TargetsToSave();

 private:
  struct State;
  std::unique_ptr<State> state_;
};
// Ends the connection of the client that made `w`, as xkill does.
void KillClient(Window w);
// Lets the program handle what was sent.
void Settle(std::chrono::milliseconds time = std::chrono::milliseconds(150));

// Counts the pixels of `area` (window coordinates) that differ from `background`.
int InkPixels(Window w, const Rect& area, unsigned long background);
unsigned long PixelAt(Window w, int x, int y);
// The pixels of `area` (window coordinates), row by row.
std::vector<unsigned long> Pixels(Window w, const Rect& area);

}  // namespace xtest
