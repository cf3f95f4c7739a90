// The tests' side of the stand-in Win32: the machine's configuration (the
// Windows version, DPI, colours, registry, files), input, and what the
// layer did (windows, messages, painting, objects, processes, boxes).
//
// The program runs on a thread of its own. When its message queue is empty
// and nothing needs painting, GetMessageW hands the turn to the test, which
// looks, posts input and resumes it; so the two never run at once.
// TerminateProcess ends the run: that thread never runs again.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace standin {

enum class Version { Windows7, Windows81, Windows10v1607, Windows10v1703 };

struct Config {
  Version version = Version::Windows10v1703;
  DPI_AWARENESS_CONTEXT awareness = DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2;
  int systemDpi = 96;
  int monitorDpi = 96;
  RECT monitor{0, 0, 1920, 1080};
  RECT work{0, 0, 1920, 1040};
  UINT ansiCodePage = 1252;
  bool highContrast = false;
  std::array<COLORREF, 31> colours{};  // GetSysColor's, the classic defaults unless set
  bool wow64 = false;                  // a 32-bit process on 64-bit Windows
  int clipboardBusy = 0;               // OpenClipboard fails this many times first
  int startupShow = -1;                // the launcher's STARTUPINFO show state, or none
  std::u16string messageFont = u"Segoe UI";
  bool subclassFails = false;          // SetWindowSubclass cannot install a subclass
  // The system out of USER objects: CreateWindowExW makes no child window,
  // SetMenu attaches no menu (each returns its documented failure: NULL, FALSE).
  bool childWindowsFail = false;
  bool setMenuFails = false;
};

// A fresh machine: configuration, registry, files, processes, clipboard,
// boxes and records. Windows that exist stay (a layer keeps its hidden
// owner for the process), and so do the executable's resources.
void Reset();
Config& Settings();

// The executable's resources.
void AddResource(LPCWSTR type, int id, std::vector<BYTE> bytes);
// The icon resources of an .ico file: RT_GROUP_ICON `groupId`, its images
// as RT_ICON from `firstImageId` on.
void AddIconResources(const std::vector<BYTE>& icoFile, int groupId, int firstImageId);

// The registry. Key paths start at a root; text values are kept as Windows
// keeps them, in UTF-16LE. A key the user may only read refuses any other
// access right.
void AddKey(HKEY root, const std::u16string& path, bool readOnly = false);
void SetValue(HKEY root, const std::u16string& path, const std::u16string& name, DWORD type, std::string bytes);
int OpenKeyCount();

// The file system: full Windows paths; folders come with their files.
void AddFile(const std::u16string& path, DWORD attributes = FILE_ATTRIBUTE_ARCHIVE, bool program = true);
void AddFolder(const std::u16string& path, DWORD attributes = FILE_ATTRIBUTE_DIRECTORY);

struct Started {
  std::u16string application, commandLine;
  BOOL inheritHandles;
  DWORD creationFlags, startupFlags;
  WORD showWindow;
  bool redirected;  // WOW64's file-system redirection was on
};
const std::vector<Started>& StartedProcesses();
int OpenKernelHandles();  // processes, threads and searches not yet closed
int RedirectionToggles();  // Wow64Disable/Revert calls that took effect
int LoadsWhileUnredirected();  // DLLs loaded while redirection was off

// Windows.
struct MessageRecord {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
const std::vector<MessageRecord>& Messages();  // every message a window procedure received, in order
void ClearMessages();
std::vector<HWND> TopLevelWindows();   // visible or not, top of the z-order first
std::vector<HWND> Children(HWND window);  // top of the z-order first
std::u16string ClassOf(HWND window);
std::u16string TextOf(HWND window);
HWND OwnerOf(HWND window);
HFONT FontOf(HWND window);
// Where a child lies in its parent's client area, or a window on the screen.
RECT PlaceOf(HWND window);
HICON IconOf(HWND window, int which);  // WM_SETICON's, or STM_SETICON's with -1
int DefaultIdOf(HWND dialog);         // the dialog manager's default button id
int DialogDpiChangeBehavior(HWND dialog);  // SetDialogDpiChangeBehavior's flags
bool HasTaskbarButton(HWND window);
int DpiOfMonitorNow();
// What the stand-in's own GetClientRect would give, in screen pixels.
RECT ClientRectOnScreen(HWND window);

// The menu bar: its items' ids and texts, and the keyboard's highlight.
struct MenuItem {
  UINT_PTR id;
  UINT flags;
  std::u16string text;
};
std::vector<MenuItem> MenuItems(HMENU menu);
bool MenuHighlighted();
int MenuBarDraws();

// What was painted, in order: texts by controls, fills and icons.
struct Painted {
  enum Kind { Text, Fill, Icon } kind;
  HWND window;
  std::u16string text;
  COLORREF colour;     // the text's, or the fill's
  COLORREF background;  // under the text, or CLR_INVALID when transparent
  RECT rect;
  int iconSize;
};
const std::vector<Painted>& Paintings();
void ClearPaintings();

// GDI and USER objects the program made and has not yet destroyed.
int LiveGdiObjects();
int LiveUserObjects();  // windows, menus and icons
int BadReleases();       // handles released twice, or never made
// A live font's LOGFONTW; a zeroed one for a font that is gone or never was.
LOGFONTW LogFontOf(HFONT font);
// A live icon's width, or 0.
int IconSize(HICON icon);

// The clipboard's CF_UNICODETEXT, up to its terminator; empty without it.
std::u16string ClipboardText();
int ClipboardLiveBlocks();
DWORD SleptMilliseconds();

struct Box {
  HWND owner;
  std::u16string text, caption;
  UINT type;
  bool ownerEnabled;  // the owner could take input while the box showed
  bool foreground;    // the box was the foreground window
  bool topmost;       // above every window that is not topmost
  std::vector<HWND> enabledTopLevel = {};  // the top-level windows that could take input while the box showed
};
const std::vector<Box>& MessageBoxes();

// Input: a key pressed and released, posted to the window with the
// keyboard focus (or the active window), with Ctrl or Alt held.
enum Modifiers { None = 0, Ctrl = 1, Alt = 2, Shift = 4 };
void PostKey(int vk, int modifiers = None);
// The close box of a window's caption (WM_SYSCOMMAND SC_CLOSE).
void PostClose(HWND window);
// The user minimizes a window (its system menu's Minimize, or Win+D).
void Minimize(HWND window);

// The system changes: colours and high contrast (WM_SYSCOLORCHANGE, then
// WM_SETTINGCHANGE with SPI_SETHIGHCONTRAST), a setting alone, or the
// window moves to a monitor of another DPI.
void SetHighContrast(bool on);
// `area` names what changed when `action` is 0 ("intl", "ImmersiveColorSet", ...).
void BroadcastSettingChange(UINT action, LPCWSTR area = nullptr);
// The user changes the window metrics (the message font, say): the
// broadcast Windows then sends, WM_SETTINGCHANGE with SPI_SETNONCLIENTMETRICS
// and the area "WindowMetrics".
void ChangeWindowMetrics(std::u16string messageFont);
void MoveToDpi(HWND window, int dpi);
RECT LastDpiSuggestion();  // the rectangle the last WM_DPICHANGED suggested

// The program's run.
class Run {
 public:
  // Starts `program` on its own thread and waits until it waits for input
  // or ends.
  explicit Run(std::function<void()> program);
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  // Lets the program handle what was posted, until it waits again or ends.
  void Resume();
  bool Ended() const;
  UINT ExitStatus() const;
  bool Returned() const;  // the program function came back
  bool Stuck() const;     // it handled message after message and never waited

 private:
  struct State;
  State* state_;
};

}  // namespace standin
