// The stand-in Win32's machine: what windows.h and commctrl.h declare, kept
// as state on the host and recorded for the tests. Each modelled behaviour
// names the documented rule it follows; what the layer does not use is left
// out.
#include "standin.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace standin {
namespace {

// ---------------------------------------------------------------- state

struct Subclass {
  SUBCLASSPROC proc;
  UINT_PTR id;
  DWORD_PTR data;
};

struct Window {
  HWND handle;
  std::u16string className;  // upper case
  DWORD style, exStyle;
  // The styles the frame was worked out from: cached, so a change made with
  // SetWindowLongPtrW shows in the frame only after SetWindowPos with
  // SWP_FRAMECHANGED (SetWindowLongPtrW remarks).
  DWORD frameStyle = 0, frameExStyle = 0;
  std::u16string text;
  HWND parent = nullptr;  // a child's
  HWND owner = nullptr;   // a top-level window's
  LONG_PTR id = 0;
  HMENU menu = nullptr, systemMenu = nullptr;
  RECT rect{};  // screen coordinates, or the parent's client coordinates for a child
  RECT normal{};  // the restored place of a minimized or maximized window
  std::vector<Subclass> subclasses;
  DLGPROC dialogProc = nullptr;
  LONG_PTR msgResult = 0, user = 0, userData = 0;
  HFONT font = nullptr;
  HFONT dialogFont = nullptr;  // made by the dialog manager from DS_SETFONT
  HICON icons[2]{}, staticIcon = nullptr;
  bool minimized = false, maximized = false;
  int dpi = 96;
  bool invalid = false, erase = false;
  int defId = 0;
  bool dialogManager = false;  // made through CreateDialogIndirectParamW, with the dialog manager's state
  int dpiChangeBehavior = 0;  // SetDialogDpiChangeBehavior's flags
  HWND savedFocus = nullptr;
  std::vector<HWND> children;  // top first
  bool isDialog() const { return className == u"#32770"; }
};

struct Menu {
  std::vector<MenuItem> items;
};

struct Gdi {
  enum Kind { Font, Brush, Bitmap } kind = Font;
  COLORREF colour = 0;
  LOGFONTW font{};
  int width = 0, height = 0;
  std::vector<BYTE> bits;
};

struct IconObject {
  int width, height;
};

struct Dc {
  HWND window;
  COLORREF text = 0, back = RGB(255, 255, 255);
  int mode = OPAQUE;
  HGDIOBJ font = nullptr;
};

struct Value {
  DWORD type;
  std::string bytes;
};
struct Key {
  bool readOnly = false;
  std::map<std::u16string, Value> values;  // by upper-case name
};
struct OpenKey {
  std::u16string path;  // upper case, from the root's name
  REGSAM access;
};

struct File {
  std::u16string name;  // as created
  DWORD attributes;
  bool program;
};
struct Search {
  std::vector<WIN32_FIND_DATAW> found;
  std::size_t next = 0;
};

struct Block {
  UINT flags;
  std::vector<BYTE> data;
  int locks = 0;
  bool clipboard = false;
};

struct Resource {
  std::u16string type;  // "#n" for an integer type
  int id;
  std::vector<BYTE> bytes;
};

struct Queued {
  MSG message;
  int modifiers;
};

struct Machine {
  RECT dpiSuggestion{};  // the last WM_DPICHANGED's suggested rectangle
  Config config;
  std::map<HWND, std::unique_ptr<Window>> windows;
  std::vector<HWND> topLevel;  // top first
  HWND active = nullptr, focus = nullptr, foreground = nullptr;
  std::deque<Queued> queue;
  int modifiers = 0;  // of the key message last taken from the queue
  bool startupShowUsed = false;
  std::map<HMENU, Menu> menus;
  bool menuHighlighted = false;
  int menuBarDraws = 0;
  std::map<HGDIOBJ, Gdi> gdi;
  std::map<HICON, IconObject> icons;
  std::map<HDC, Dc> dcs;
  int badReleases = 0;
  std::map<std::u16string, Key> keys;  // by upper-case path from the root's name
  std::map<HKEY, OpenKey> openKeys;
  std::map<std::u16string, File> files;  // by upper-case full path
  std::map<HANDLE, Search> searches;
  std::map<HANDLE, int> kernelHandles;
  std::vector<Started> started;
  bool redirectionOff = false;
  int toggles = 0, unredirectedLoads = 0;
  std::map<HGLOBAL, Block> blocks;
  bool clipboardOpen = false;
  HWND clipboardOpener = nullptr;
  bool clipboardOwned = false;
  std::map<UINT, HGLOBAL> clipboard;
  DWORD slept = 0;
  std::vector<Box> boxes;
  std::vector<MessageRecord> log;
  std::vector<Painted> painted;
  bool shcoreLoaded = false;
  DWORD lastError = 0;
  std::uintptr_t nextHandle = 0x1000;
};

Machine& M() {
  static Machine machine;
  return machine;
}

std::vector<Resource>& Resources() {
  static std::vector<Resource> resources;
  return resources;
}

template <class H>
H NewHandle() {
  M().nextHandle += 4;
  return reinterpret_cast<H>(M().nextHandle);
}

// The classic colour scheme's values, as the GetSysColor page lists them.
std::array<COLORREF, 31> DefaultColours() {
  std::array<COLORREF, 31> c{};
  c.fill(RGB(192, 192, 192));
  c[COLOR_WINDOW] = RGB(255, 255, 255);
  c[COLOR_WINDOWTEXT] = RGB(0, 0, 0);
  c[COLOR_HIGHLIGHT] = RGB(0, 120, 215);
  c[COLOR_BTNFACE] = RGB(240, 240, 240);
  c[COLOR_BTNSHADOW] = RGB(160, 160, 160);
  c[COLOR_GRAYTEXT] = RGB(109, 109, 109);
  c[COLOR_BTNTEXT] = RGB(0, 0, 0);
  c[COLOR_BTNHIGHLIGHT] = RGB(255, 255, 255);
  return c;
}

// High Contrast Black: black face, white text, as Windows' own scheme.
std::array<COLORREF, 31> HighContrastColours() {
  std::array<COLORREF, 31> c{};
  c.fill(RGB(0, 0, 0));
  c[COLOR_WINDOWTEXT] = RGB(255, 255, 255);
  c[COLOR_BTNTEXT] = RGB(255, 255, 255);
  c[COLOR_HIGHLIGHT] = RGB(26, 235, 255);
  c[COLOR_BTNSHADOW] = RGB(128, 128, 128);
  c[COLOR_BTNHIGHLIGHT] = RGB(192, 192, 192);
  c[COLOR_GRAYTEXT] = RGB(63, 242, 63);
  return c;
}

void Fail(DWORD error) { M().lastError = error; }

std::u16string Upper(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out)
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c = static_cast<char16_t>(c - 0x20);
  return out;
}

std::u16string Copy(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

Window* Find(HWND window) {
  auto found = M().windows.find(window);
  return found == M().windows.end() ? nullptr : found->second.get();
}

HWND Root(HWND window) {
  Window* w = Find(window);
  while (w && w->parent) w = Find(w->parent);
  return w ? w->handle : nullptr;
}

std::vector<HWND>& Siblings(Window& w) { return w.parent ? Find(w.parent)->children : M().topLevel; }

int Scale(int value, int dpi) { return (value * dpi + 48) / 96; }

// The frame around the client area at `dpi`: borders, caption and menu bar
// (the stand-in's metrics: 23 px caption, 20 px menu bar, 3 px dialog
// frame, 8 px sizing frame at 96 DPI).
RECT NonClient(DWORD style, DWORD exStyle, bool menu, int dpi) {
  int border = 0;
  if (style & WS_THICKFRAME)
    border = Scale(8, dpi);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    border = Scale(3, dpi);
  else if (style & WS_BORDER)
    border = Scale(1, dpi);
  if (exStyle & WS_EX_CLIENTEDGE) border += Scale(2, dpi);
  const int caption = (style & WS_CAPTION) == WS_CAPTION ? Scale(23, dpi) : 0;
  const int bar = menu ? Scale(20, dpi) : 0;
  return {border, border + caption + bar, border, border};
}

bool PerMonitor(DPI_AWARENESS_CONTEXT c) {
  return c == DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE || c == DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2;
}
bool V2() {
  return M().config.version == Version::Windows10v1703 &&
         M().config.awareness == DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2;
}

// Per-monitor v2 scales the non-client area with the window's DPI; v1 and
// the rest keep the system's metrics (High DPI Desktop Application
// Development: "Per-Monitor v2 ... automatic non-client area scaling").
RECT FrameOf(const Window& w) {
  if (w.parent) return {0, 0, 0, 0};
  return NonClient(w.frameStyle, w.frameExStyle, w.menu != nullptr, V2() ? w.dpi : M().config.systemDpi);
}

RECT ClientOf(const Window& w) {
  const RECT f = FrameOf(w);
  return {0, 0, std::max<LONG>(0, w.rect.right - w.rect.left - f.left - f.right),
          std::max<LONG>(0, w.rect.bottom - w.rect.top - f.top - f.bottom)};
}

bool Visible(HWND window) {
  for (Window* w = Find(window); w; w = w->parent ? Find(w->parent) : nullptr)
    if (!(w->style & WS_VISIBLE)) return false;
  return Find(window) != nullptr;
}

// ---------------------------------------------------------------- the baton

struct Baton {
  std::mutex mutex;
  std::condition_variable changed;
  bool programTurn = true;
  bool ended = false, returned = false, stuck = false;
  UINT status = 0;
  long handledSinceWait = 0;
};
Baton* current = nullptr;  // the run in progress

// GetMessageW with nothing to take: the test's turn until it resumes.
void WaitForTest() {
  Baton* baton = current;
  if (!baton) return;
  std::unique_lock lock(baton->mutex);
  baton->handledSinceWait = 0;
  baton->programTurn = false;
  baton->changed.notify_all();
  baton->changed.wait(lock, [baton] { return baton->programTurn; });
}

// A program that handles messages without end and never waits, as one that
// keeps posting to itself would: the run stops there for good, so that a
// test fails at once instead of hanging.
void StopWhenStuck() {
  Baton* baton = current;
  if (!baton || ++baton->handledSinceWait < 100000) return;
  std::unique_lock lock(baton->mutex);
  baton->stuck = true;
  baton->programTurn = false;
  baton->changed.notify_all();
  baton->changed.wait(lock, [] { return false; });
}

// ---------------------------------------------------------------- messages

LRESULT ClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

thread_local std::vector<std::pair<HWND, std::size_t>> chain;  // the subclass being called, per window

LRESULT CallFrom(HWND window, std::size_t below, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(window);
  if (!w) return 0;
  if (below > 0 && below <= w->subclasses.size()) {
    const Subclass s = w->subclasses[below - 1];
    chain.emplace_back(window, below - 1);
    const LRESULT result = s.proc(window, message, wParam, lParam, s.id, s.data);
    chain.pop_back();
    return result;
  }
  return ClassProc(window, message, wParam, lParam);
}

// Every message a window receives goes through here: the newest subclass
// first (SetWindowSubclass), then the class's window procedure.
LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(window);
  if (!w) {
    Fail(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  M().log.push_back({window, message, wParam, lParam});
  return CallFrom(window, w->subclasses.size(), message, wParam, lParam);
}

void Invalidate(HWND window, bool erase, bool children) {
  Window* w = Find(window);
  if (!w) return;
  w->invalid = true;
  w->erase = w->erase || erase;
  if (children)
    for (HWND child : w->children) Invalidate(child, erase, true);
}

// WM_WINDOWPOSCHANGED, whose DefWindowProc sends WM_SIZE and WM_MOVE
// (WM_WINDOWPOSCHANGED: "By default, the DefWindowProc function sends the
// WM_SIZE and WM_MOVE messages to the window").
void PositionChanged(HWND window, HWND after, UINT flags) {
  Window* w = Find(window);
  if (!w) return;
  WINDOWPOS pos{window, after, w->rect.left, w->rect.top, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top,
                flags};
  Deliver(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

// ---------------------------------------------------------------- z-order, activation, focus

void PlaceBelow(std::vector<HWND>& list, HWND window, HWND above) {
  list.erase(std::remove(list.begin(), list.end(), window), list.end());
  if (above == HWND_TOP || above == HWND_TOPMOST || above == HWND_NOTOPMOST) {
    list.insert(list.begin(), window);
  } else if (above == HWND_BOTTOM) {
    list.push_back(window);
  } else {
    auto at = std::find(list.begin(), list.end(), above);
    list.insert(at == list.end() ? list.end() : at + 1, window);
  }
}

// An owned window is always above its owner in the z-order (Window
// Features: Owned Windows); the owner's move to the top takes them along.
void BringToTop(HWND window) {
  Window* w = Find(window);
  if (!w || w->parent) return;
  PlaceBelow(M().topLevel, window, HWND_TOP);
  std::vector<HWND> owned;
  for (HWND other : M().topLevel)
    if (Find(other)->owner == window) owned.push_back(other);
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) BringToTop(*it);
}

bool Within(HWND window, HWND ancestor) {
  for (Window* w = Find(window); w; w = w->parent ? Find(w->parent) : nullptr)
    if (w->handle == ancestor) return true;
  return false;
}

void SetFocusTo(HWND window);

// Activation: WM_NCACTIVATE and WM_ACTIVATE(WA_INACTIVE) to the window that
// loses it, then the same with WA_ACTIVE to the one that gains it, whose
// DefWindowProc then sets the focus (WM_ACTIVATE). A disabled window cannot
// be activated (EnableWindow: "A window must be enabled before it can be
// activated").
bool Activate(HWND window) {
  Window* w = Find(window);
  if (window && (!w || w->parent || (w->style & WS_DISABLED))) return false;
  if (window == M().active) {
    BringToTop(window);
    return true;
  }
  const HWND old = M().active;
  if (Find(old)) {
    Deliver(old, WM_NCACTIVATE, FALSE, 0);
    const bool minimized = Find(old) && Find(old)->minimized;
    Deliver(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, minimized), reinterpret_cast<LPARAM>(window));
    if (M().focus && Within(M().focus, old)) SetFocusTo(nullptr);
  }
  M().active = window;
  M().foreground = window;
  if (w) {
    BringToTop(window);
    Deliver(window, WM_NCACTIVATE, TRUE, 0);
    Deliver(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, w->minimized), reinterpret_cast<LPARAM>(old));
  }
  return true;
}

// After the active window hides or goes, its owner if it can take it, else
// the topmost visible and enabled top-level window, is activated.
void ActivateNext(HWND leaving) {
  Window* w = Find(leaving);
  HWND next = nullptr;
  if (w && w->owner && Visible(w->owner) && !(Find(w->owner)->style & WS_DISABLED)) next = w->owner;
  if (!next)
    for (HWND other : M().topLevel)
      if (other != leaving && Visible(other) && !(Find(other)->style & WS_DISABLED) && !Find(other)->minimized) {
        next = other;
        break;
      }
  if (!next) {
    Deliver(leaving, WM_NCACTIVATE, FALSE, 0);
    Deliver(leaving, WM_ACTIVATE, WA_INACTIVE, 0);
    if (M().focus && Within(M().focus, leaving)) SetFocusTo(nullptr);
    M().active = nullptr;
    M().foreground = nullptr;
    return;
  }
  Activate(next);
}

// SetFocus: WM_KILLFOCUS to the window that loses the focus, then
// WM_SETFOCUS to the one that gains it.
void SetFocusTo(HWND window) {
  const HWND old = M().focus;
  if (old == window) return;
  M().focus = window;
  if (old && Find(old)) Deliver(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  if (window && M().focus == window) Deliver(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
}

// ---------------------------------------------------------------- controls and dialogs

HBRUSH SystemBrush(int index);
COLORREF BrushColour(HBRUSH brush, bool* transparent);

std::u16string Shown(const Window& w) {
  // Buttons draw '&' as the mark of the next character, "&&" as '&'; a
  // static control too unless SS_NOPREFIX (Static Control Styles).
  const bool prefix = w.className == u"BUTTON" || !(w.style & SS_NOPREFIX);
  if (!prefix) return w.text;
  std::u16string out;
  for (std::size_t i = 0; i < w.text.size(); ++i) {
    if (w.text[i] == u'&' && i + 1 < w.text.size()) ++i;
    out += w.text[i];
  }
  return out;
}

bool IsPushButton(const Window& w) {
  const DWORD type = w.style & BS_TYPEMASK;
  return w.className == u"BUTTON" && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// A control paints itself with what its parent answers to WM_CTLCOLOR...:
// the DC's text colour and background mode, and the brush returned
// (WM_CTLCOLORSTATIC, WM_CTLCOLORBTN).
void PaintControl(HWND window, UINT colourMessage) {
  Window* w = Find(window);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  const LRESULT brush = Deliver(w->parent, colourMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window));
  w = Find(window);
  if (!w) return;
  Dc& state = M().dcs[dc];
  bool transparent = false;
  COLORREF fill = BrushColour(reinterpret_cast<HBRUSH>(brush), &transparent);
  if (IsPushButton(*w)) {
    // Push buttons use neither the brush nor the text colour: always the
    // system's colours (WM_CTLCOLORBTN).
    fill = M().config.colours[COLOR_BTNFACE];
    transparent = false;
    state.text = M().config.colours[COLOR_BTNTEXT];
    state.mode = TRANSPARENT;
  }
  const RECT client = ClientOf(*w);
  if (brush && !transparent) M().painted.push_back({Painted::Fill, window, u"", fill, fill, client, 0});
  if ((w->style & SS_TYPEMASK) == SS_ICON && w->className == u"STATIC") {
    const auto icon = M().icons.find(w->staticIcon);
    if (icon != M().icons.end()) M().painted.push_back({Painted::Icon, window, u"", 0, 0, client, icon->second.width});
  } else if (!w->text.empty()) {
    const COLORREF under = state.mode == TRANSPARENT ? (brush && !transparent ? fill : CLR_INVALID) : state.back;
    M().painted.push_back({Painted::Text, window, Shown(*w), state.text, under, client, 0});
  }
  EndPaint(window, &paint);
}

LRESULT ControlDefaults(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(window);
  switch (message) {
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) Invalidate(window, true, false);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(w->font);
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void Click(HWND button) {
  Window* w = Find(button);
  if (!w || (w->style & WS_DISABLED) || !w->parent) return;
  Deliver(w->parent, WM_COMMAND, MAKEWPARAM(w->id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(window);
  const bool group = (w->style & BS_TYPEMASK) == BS_GROUPBOX;
  switch (message) {
    case WM_GETDLGCODE:
      // A push button says whether it is the default one (WM_GETDLGCODE).
      if (group) return DLGC_STATIC;
      return DLGC_BUTTON | ((w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case BM_SETSTYLE:
      w->style = (w->style & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
      if (LOWORD(lParam)) Invalidate(window, true, false);
      return 0;
    case BM_CLICK:  // the parent hears BN_CLICKED (BM_CLICK)
      Click(window);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && !group) Click(window);  // Space presses a push button as a click does
      return 0;
    case WM_PAINT:  // a group box's text takes the colour its parent sets (WM_CTLCOLORBTN)
      PaintControl(window, WM_CTLCOLORBTN);
      return 0;
  }
  return ControlDefaults(window, message, wParam, lParam);
}

LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(window);
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case STM_SETICON: {  // returns the old icon, which the caller still owns
      const HICON old = w->staticIcon;
      w->staticIcon = reinterpret_cast<HICON>(wParam);
      Invalidate(window, true, false);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(w->staticIcon);
    case WM_PAINT:
      PaintControl(window, WM_CTLCOLORSTATIC);
      return 0;
  }
  return ControlDefaults(window, message, wParam, lParam);
}

HWND ChildWithId(HWND dialog, int id) {
  Window* d = Find(dialog);
  if (!d) return nullptr;
  for (HWND child : d->children)
    if (Find(child)->id == id) return child;
  return nullptr;
}

// The dialog manager's default push button, as WM_NEXTDLGCTL moves it:
// BS_DEFPUSHBUTTON on the focused push button, else on the one the default
// id names, BS_PUSHBUTTON on the others (WM_NEXTDLGCTL: it "updates the
// default pushbutton border"). Only WM_NEXTDLGCTL does: DM_SETDEFID "will
// not always remove the default state border", and focus set otherwise
// leaves the border as it was (DM_SETDEFID remarks).
void MarkDefault(HWND dialog, HWND focused) {
  Window* d = Find(dialog);
  Window* f = Find(focused);
  const HWND def = f && IsPushButton(*f) ? focused : ChildWithId(dialog, d->defId);
  for (HWND child : d->children) {
    Window* c = Find(child);
    if (!IsPushButton(*c)) continue;
    const bool wanted = child == def;
    if (wanted != ((c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON))
      Deliver(child, BM_SETSTYLE, wanted ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
}

HWND FirstTabStop(HWND dialog) {
  for (HWND child : Find(dialog)->children) {
    Window* c = Find(child);
    if ((c->style & WS_TABSTOP) && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED)) return child;
  }
  return Find(dialog)->children.empty() ? nullptr : Find(dialog)->children.front();
}

void DialogFocus(HWND dialog, HWND control) {
  MarkDefault(dialog, control);
  SetFocus(control);
}

// DefDlgProc's defaults, for what the dialog procedure leaves (DefDlgProc).
// The default id and the focus kept across activation are the dialog
// manager's, set up by its route (CreateDialogIndirectParamW); a window of
// the dialog class made with CreateWindowExW has neither.
LRESULT DialogDefaults(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* d = Find(dialog);
  switch (message) {
    case DM_GETDEFID:
    case DM_SETDEFID:
    case WM_ACTIVATE:
    case WM_SETFOCUS:
    case WM_SHOWWINDOW:
      if (!d->dialogManager) return DefWindowProcW(dialog, message, wParam, lParam);
      break;
  }
  switch (message) {
    case DM_GETDEFID: {
      const HWND button = ChildWithId(dialog, d->defId);
      return button ? MAKELRESULT(d->defId, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:  // the id only; the buttons' styles are the application's (DM_SETDEFID remarks)
      d->defId = static_cast<int>(wParam);
      return TRUE;
    case WM_NEXTDLGCTL: {
      // A push button that takes the focus becomes the default one, its id
      // the one DM_GETDEFID names (WM_NEXTDLGCTL: it "updates the default
      // pushbutton border, sets the default control identifier").
      const HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                         : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
      if (target && Find(target) && IsPushButton(*Find(target))) d->defId = static_cast<int>(Find(target)->id);
      if (target) DialogFocus(dialog, target);
      return 0;
    }
    case WM_ACTIVATE:
      // Restores the focus saved when it was deactivated, else saves it.
      // Restoring it is a plain SetFocus, which leaves the default border as
      // it was (DM_SETDEFID remarks: WM_NEXTDLGCTL, not SetFocus, moves it).
      if (LOWORD(wParam) != WA_INACTIVE) {
        const HWND to = d->savedFocus && Find(d->savedFocus) ? d->savedFocus : FirstTabStop(dialog);
        if (to) SetFocus(to);
      } else if (M().focus && Within(M().focus, dialog)) {
        d->savedFocus = M().focus;
      }
      return 0;
    case WM_SETFOCUS: {
      const HWND to = d->savedFocus && Find(d->savedFocus) ? d->savedFocus : FirstTabStop(dialog);
      if (to) SetFocus(to);
      return 0;
    }
    case WM_SHOWWINDOW:
      if (!wParam && M().focus && Within(M().focus, dialog)) d->savedFocus = M().focus;
      return DefWindowProcW(dialog, message, wParam, lParam);
    case WM_CLOSE: {
      // Posts BN_CLICKED for IDCANCEL, unless that control is disabled.
      const HWND cancel = ChildWithId(dialog, IDCANCEL);
      if (cancel && (Find(cancel)->style & WS_DISABLED)) return 0;
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_ERASEBKGND: {
      // The brush WM_CTLCOLORDLG returns, else the default face colour.
      LRESULT brush = Deliver(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog));
      if (!brush) brush = reinterpret_cast<LRESULT>(SystemBrush(COLOR_BTNFACE));
      RECT client;
      GetClientRect(dialog, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, reinterpret_cast<HBRUSH>(brush));
      return 1;
    }
    case WM_SETFONT:
      d->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(d->font);
    case WM_NCDESTROY:  // frees the font that DS_SETFONT made
      if (d->dialogFont) DeleteObject(std::exchange(d->dialogFont, nullptr));
      break;
  }
  return DefWindowProcW(dialog, message, wParam, lParam);
}

// The dialog procedure first; its TRUE means handled, with the result in
// DWLP_MSGRESULT, except for the messages that return a value directly
// (DialogProc: "WM_CTLCOLOR..., WM_INITDIALOG ... return the value").
LRESULT DialogClassProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* d = Find(dialog);
  if (d->dialogProc) {
    const INT_PTR handled = d->dialogProc(dialog, message, wParam, lParam);
    switch (message) {
      case WM_CTLCOLORBTN:
      case WM_CTLCOLORDLG:
      case WM_CTLCOLORSTATIC:
      case WM_INITDIALOG:
        if (handled) return handled;
        break;
      default:
        if (handled) return Find(dialog) ? Find(dialog)->msgResult : 0;
    }
  }
  return DialogDefaults(dialog, message, wParam, lParam);
}

LRESULT ClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(window);
  if (w->isDialog()) return DialogClassProc(window, message, wParam, lParam);
  if (w->className == u"BUTTON") return ButtonProc(window, message, wParam, lParam);
  if (w->className == u"STATIC") return StaticProc(window, message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

// ---------------------------------------------------------------- the menu bar's keyboard loop

bool NextMessage(MSG& message);

// F10 or Alt alone: the menu bar's first item highlighted; Enter chooses it
// (WM_COMMAND with the item's id and 0), Esc, F10 or Alt leave the menu
// (Keyboard Access to Menus). The loop takes the keys from the queue itself.
void MenuLoop(HWND window) {
  Window* w = Find(window);
  if (!w || !w->menu || M().menus[w->menu].items.empty()) return;
  Deliver(window, WM_ENTERMENULOOP, FALSE, 0);
  M().menuHighlighted = true;
  bool chosen = false;
  MSG m;
  while (NextMessage(m)) {
    const bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    const bool up = m.message == WM_KEYUP || m.message == WM_SYSKEYUP;
    if (down && m.wParam == VK_RETURN) {
      chosen = true;
      break;
    }
    if (down && m.wParam == VK_ESCAPE) break;
    if (up && (m.wParam == VK_F10 || m.wParam == VK_MENU)) break;
    if (down || up || m.message == WM_CHAR || m.message == WM_SYSCHAR) continue;
    DispatchMessageW(&m);
  }
  M().menuHighlighted = false;
  if (!Find(window)) return;
  Deliver(window, WM_EXITMENULOOP, FALSE, 0);
  if (chosen) {
    const UINT_PTR id = M().menus[Find(window)->menu].items.front().id;
    Deliver(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  }
}

// ---------------------------------------------------------------- GDI helpers

HBRUSH SystemBrush(int index) { return reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(0x100 + index)); }

// System colour brushes follow the colour as it changes (GetSysColorBrush);
// FillRect also takes a colour index plus one (FillRect).
COLORREF BrushColour(HBRUSH brush, bool* transparent) {
  const auto value = reinterpret_cast<std::uintptr_t>(brush);
  *transparent = false;
  if (value >= 0x100 && value < 0x100 + 31) return M().config.colours[value - 0x100];
  if (value >= 1 && value <= 31) return M().config.colours[value - 1];
  if (brush == GetStockObject(NULL_BRUSH)) {
    *transparent = true;
    return 0;
  }
  const auto found = M().gdi.find(brush);
  if (found == M().gdi.end() || found->second.kind != Gdi::Brush) {
    *transparent = true;
    return 0;
  }
  return found->second.colour;
}

// ---------------------------------------------------------------- the queue

// The next message: posted ones first, then WM_PAINT for a window that
// needs painting (GetMessage: WM_PAINT only when no other message waits);
// with neither, the test's turn.
bool NextMessage(MSG& message) {
  StopWhenStuck();
  for (;;) {
    if (!M().queue.empty()) {
      const Queued q = M().queue.front();
      M().queue.pop_front();
      message = q.message;
      if (message.message >= WM_KEYDOWN && message.message <= WM_SYSCHAR) M().modifiers = q.modifiers;
      return true;
    }
    std::vector<HWND> order;
    for (auto it = M().topLevel.rbegin(); it != M().topLevel.rend(); ++it) {
      std::vector<HWND> stack{*it};
      while (!stack.empty()) {
        const HWND h = stack.back();
        stack.pop_back();
        order.push_back(h);
        for (HWND child : Find(h)->children) stack.push_back(child);
      }
    }
    for (HWND h : order)
      if (Find(h)->invalid && Visible(h)) {
        message = MSG{h, WM_PAINT, 0, 0, 0, {}};
        return true;
      }
    if (!current) return false;
    WaitForTest();
  }
}

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int modifiers) {
  M().queue.push_back({MSG{window, message, wParam, lParam, 0, {}}, modifiers});
}

// Creates the window, sends WM_NCCREATE and WM_CREATE to its class, and
// shows it when WS_VISIBLE asks (CreateWindowEx).
HWND Create(DWORD exStyle, std::u16string className, LPCWSTR name, DWORD style, int x, int y, int width, int height,
            HWND parent, HMENU menu, bool atBottom) {
  className = Upper(className);
  if (className != u"#32770" && className != u"BUTTON" && className != u"STATIC") {
    Fail(1407);  // ERROR_CANNOT_FIND_WND_CLASS
    return nullptr;
  }
  const bool child = style & WS_CHILD;
  if ((child && !Find(parent)) || (parent && !Find(parent))) {
    Fail(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (child && M().config.childWindowsFail) {
    Fail(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto w = std::make_unique<Window>();
  const HWND handle = NewHandle<HWND>();
  w->handle = handle;
  w->className = className;
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->frameStyle = w->style, w->frameExStyle = exStyle;
  w->text = Copy(name);
  w->dpi = M().config.monitorDpi;
  // CW_USEDEFAULT places only overlapped windows; pop-ups and children get 0.
  const bool overlapped = !child && !(style & WS_POPUP);
  if (x == CW_USEDEFAULT) x = y = overlapped ? 26 : 0;
  if (width == CW_USEDEFAULT) width = height = overlapped ? 640 : 0;
  w->rect = {x, y, x + width, y + height};
  if (child) {
    w->parent = parent;
    w->id = reinterpret_cast<LONG_PTR>(menu);
  } else {
    w->owner = parent ? Root(parent) : nullptr;  // an owner is always a top-level window
    w->menu = menu;
  }
  Window& made = *w;
  M().windows[handle] = std::move(w);
  auto& siblings = Siblings(made);
  if (atBottom)
    siblings.push_back(handle);
  else
    siblings.insert(siblings.begin(), handle);
  if (!Deliver(handle, WM_NCCREATE, 0, 0) || Deliver(handle, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  if (style & WS_VISIBLE) {
    if (child) {
      Find(handle)->style |= WS_VISIBLE;
      Invalidate(handle, true, true);
    } else {
      ShowWindow(handle, SW_SHOW);
    }
  }
  return handle;
}

void DestroyTree(HWND window) {
  Window* w = Find(window);
  for (HWND child : std::vector<HWND>(w->children)) DestroyTree(child);
  Deliver(window, WM_NCDESTROY, 0, 0);
  w = Find(window);
  if (w->menu && !w->parent) M().menus.erase(w->menu);
  if (w->systemMenu) M().menus.erase(w->systemMenu);
  auto& siblings = Siblings(*w);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
  if (M().focus == window) M().focus = nullptr;
  if (M().active == window) M().active = nullptr;
  if (M().foreground == window) M().foreground = nullptr;
  M().windows.erase(window);
}

void SendDestroy(HWND window) {
  Deliver(window, WM_DESTROY, 0, 0);
  if (Window* w = Find(window))
    for (HWND child : std::vector<HWND>(w->children)) SendDestroy(child);
}

// ---------------------------------------------------------------- text

const char16_t k1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t From1252(unsigned char byte) { return byte >= 0x80 && byte < 0xA0 ? k1252High[byte - 0x80] : byte; }

int To1252(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i)
    if (k1252High[i] == c) return 0x80 + i;
  return -1;
}

UINT CodePage(UINT codePage) { return codePage == CP_ACP ? M().config.ansiCodePage : codePage; }

// The stand-in's own UTF-8, kept apart from the runtime's on purpose: the
// conversions it models must not share a fault with the code under test.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-8 to UTF-16: an invalid sequence becomes U+FFFD, or fails the call
// under MB_ERR_INVALID_CHARS.
bool DecodeUtf8(std::string_view in, std::u16string& out, bool strict) {
  for (std::size_t i = 0; i < in.size();) {
    const auto b = static_cast<unsigned char>(in[i]);
    int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
    bool ok = length > 0 && i + length <= in.size();
    for (int k = 1; ok && k < length; ++k) {
      const auto n = static_cast<unsigned char>(in[i + k]);
      ok = (n & 0xC0) == 0x80;
      c = (c << 6) | (n & 0x3F);
    }
    ok = ok && !(length == 2 && c < 0x80) && !(length == 3 && c < 0x800) && !(length == 4 && c < 0x10000) &&
         c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    if (!ok) {
      if (strict) return false;
      out += u'\uFFFD';
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i += static_cast<std::size_t>(length);
  }
  return true;
}

std::u16string Utf16(std::string_view bytes) {  // UTF-16LE bytes; an odd last byte is dropped
  std::u16string out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
  return out;
}

std::u16string FromAnsi(std::string_view text) {
  std::u16string out;
  if (text.empty()) return out;
  const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  out.resize(static_cast<std::size_t>(size));
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

// ---------------------------------------------------------------- registry and files

const std::pair<HKEY, const char16_t*> kRoots[] = {{HKEY_CLASSES_ROOT, u"HKEY_CLASSES_ROOT"},
                                                   {HKEY_CURRENT_USER, u"HKEY_CURRENT_USER"},
                                                   {HKEY_LOCAL_MACHINE, u"HKEY_LOCAL_MACHINE"},
                                                   {HKEY_USERS, u"HKEY_USERS"},
                                                   {HKEY_CURRENT_CONFIG, u"HKEY_CURRENT_CONFIG"}};

const char16_t* RootName(HKEY key) {
  for (const auto& [handle, name] : kRoots)
    if (handle == key) return name;
  return nullptr;
}

std::u16string KeyPath(HKEY root, const std::u16string& path) {
  std::u16string full = RootName(root);
  if (!path.empty()) full += u"\\" + path;
  return Upper(full);
}

// WOW64 puts SysWOW64 in place of System32 for a 32-bit process, unless
// redirection is off; Sysnative names the real System32 (File System
// Redirector).
std::u16string Redirected(const std::u16string& upperPath) {
  if (!M().config.wow64) return upperPath;
  const std::u16string system = u"C:\\WINDOWS\\SYSTEM32", native = u"C:\\WINDOWS\\SYSNATIVE";
  const auto under = [&](const std::u16string& folder) {
    return upperPath.compare(0, folder.size(), folder) == 0 &&
           (upperPath.size() == folder.size() || upperPath[folder.size()] == u'\\');
  };
  if (under(native)) return system + upperPath.substr(native.size());
  if (!M().redirectionOff && under(system)) return u"C:\\WINDOWS\\SYSWOW64" + upperPath.substr(system.size());
  return upperPath;
}

bool Matches(std::u16string_view mask, std::u16string_view name) {
  if (mask.empty()) return name.empty();
  if (mask[0] == u'*') {
    for (std::size_t skip = 0; skip <= name.size(); ++skip)
      if (Matches(mask.substr(1), name.substr(skip))) return true;
    return false;
  }
  return !name.empty() && (mask[0] == u'?' || mask[0] == name[0]) && Matches(mask.substr(1), name.substr(1));
}

std::u16string FolderOf(const std::u16string& path) {
  const auto slash = path.rfind(u'\\');
  return slash == std::u16string::npos ? u"" : path.substr(0, slash);
}

void AddFolderChain(const std::u16string& folder) {
  if (folder.size() <= 2) return;  // the drive
  const std::u16string upper = Upper(folder);
  if (!M().files.count(upper)) {
    AddFolderChain(FolderOf(folder));
    M().files[upper] = File{folder.substr(folder.rfind(u'\\') + 1), FILE_ATTRIBUTE_DIRECTORY, false};
  }
}

// ---------------------------------------------------------------- run-time functions

UINT WINAPI StandinGetDpiForWindow(HWND window) {
  // The window's DPI by its awareness (GetDpiForWindow).
  Window* w = Find(Root(window));
  if (!w) return 0;
  if (M().config.awareness == DPI_AWARENESS_CONTEXT_UNAWARE) return 96;
  if (!PerMonitor(M().config.awareness)) return static_cast<UINT>(M().config.systemDpi);
  return static_cast<UINT>(w->dpi);
}
HRESULT WINAPI StandinGetDpiForMonitor(HMONITOR, int, UINT* x, UINT* y) {
  *x = *y = static_cast<UINT>(M().config.monitorDpi);
  return 0;
}
DPI_AWARENESS_CONTEXT WINAPI StandinGetThreadDpiAwarenessContext() { return M().config.awareness; }
BOOL WINAPI StandinAreDpiAwarenessContextsEqual(DPI_AWARENESS_CONTEXT a, DPI_AWARENESS_CONTEXT b) { return a == b; }
BOOL WINAPI StandinAdjustWindowRectExForDpi(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, UINT dpi) {
  const RECT f = NonClient(style, exStyle, menu, static_cast<int>(dpi));
  rect->left -= f.left;
  rect->top -= f.top;
  rect->right += f.right;
  rect->bottom += f.bottom;
  return TRUE;
}
// The flags are kept for the dialog, whatever its awareness: they count
// once it runs per-monitor v2 (SetDialogDpiChangeBehavior: "mask specifies
// the subset of flags to be changed"; another window is an invalid handle).
// The dialog manager's own scaling, which they turn off, is left out.
BOOL WINAPI StandinSetDialogDpiChangeBehavior(HWND dialog, int mask, int values) {
  Window* d = Find(dialog);
  if (!d || !d->isDialog()) {
    Fail(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  d->dpiChangeBehavior = (d->dpiChangeBehavior & ~mask) | (values & mask);
  return TRUE;
}
// Only a 32-bit process on 64-bit Windows has redirection to turn off
// (Wow64DisableWow64FsRedirection: fails on 32-bit Windows).
BOOL WINAPI StandinWow64Disable(PVOID* old) {
  if (!M().config.wow64) return FALSE;
  *old = reinterpret_cast<PVOID>(static_cast<std::uintptr_t>(M().redirectionOff));
  M().redirectionOff = true;
  ++M().toggles;
  return TRUE;
}
BOOL WINAPI StandinWow64Revert(PVOID old) {
  if (!M().config.wow64) return FALSE;
  M().redirectionOff = old != nullptr;
  ++M().toggles;
  return TRUE;
}

struct Export {
  const char16_t* module;
  const char* name;
  Version since;
  FARPROC function;
};

template <class F>
FARPROC Far(F f) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(f));
}

std::vector<Export> Exports() {
  return {{u"USER32.DLL", "GetDpiForWindow", Version::Windows10v1607, Far(&StandinGetDpiForWindow)},
          {u"USER32.DLL", "AdjustWindowRectExForDpi", Version::Windows10v1607, Far(&StandinAdjustWindowRectExForDpi)},
          {u"USER32.DLL", "GetThreadDpiAwarenessContext", Version::Windows10v1607,
           Far(&StandinGetThreadDpiAwarenessContext)},
          {u"USER32.DLL", "AreDpiAwarenessContextsEqual", Version::Windows10v1607,
           Far(&StandinAreDpiAwarenessContextsEqual)},
          {u"USER32.DLL", "SetDialogDpiChangeBehavior", Version::Windows10v1703,
           Far(&StandinSetDialogDpiChangeBehavior)},
          {u"SHCORE.DLL", "GetDpiForMonitor", Version::Windows81, Far(&StandinGetDpiForMonitor)},
          {u"KERNEL32.DLL", "Wow64DisableWow64FsRedirection", Version::Windows7, Far(&StandinWow64Disable)},
          {u"KERNEL32.DLL", "Wow64RevertWow64FsRedirection", Version::Windows7, Far(&StandinWow64Revert)}};
}

const char16_t* const kModules[] = {u"", u"USER32.DLL", u"KERNEL32.DLL", u"SHCORE.DLL", u"GDI32.DLL", u"COMCTL32.DLL"};

HMODULE ModuleHandle(std::size_t index) {
  return reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x400000 + index * 0x10000));
}

}  // namespace

// ================================================================ the tests' side

void Reset() {
  Machine& m = M();
  std::map<HWND, std::unique_ptr<Window>> windows = std::move(m.windows);
  std::vector<HWND> topLevel = std::move(m.topLevel);
  std::map<HMENU, Menu> menus;
  for (auto& [handle, w] : windows) {
    if (w->menu && !w->parent) menus[w->menu] = m.menus[w->menu];
    if (w->systemMenu) menus[w->systemMenu] = m.menus[w->systemMenu];
  }
  const std::uintptr_t next = m.nextHandle;
  m = Machine{};
  m.windows = std::move(windows);
  m.topLevel = std::move(topLevel);
  m.menus = std::move(menus);
  m.nextHandle = next;
  m.config.colours = DefaultColours();
}

Config& Settings() { return M().config; }

void AddResource(LPCWSTR type, int id, std::vector<BYTE> bytes) {
  Resources().push_back({IS_INTRESOURCE(type) ? u"#" + std::u16string(1, static_cast<char16_t>(reinterpret_cast<std::uintptr_t>(type))) : Copy(type), id, std::move(bytes)});
}

void AddIconResources(const std::vector<BYTE>& ico, int groupId, int firstImageId) {
  const auto word = [&](std::size_t at) { return static_cast<WORD>(ico[at] | (ico[at + 1] << 8)); };
  const auto dword = [&](std::size_t at) { return static_cast<DWORD>(word(at) | (word(at + 2) << 16)); };
  const WORD count = word(4);
  std::vector<BYTE> group(ico.begin(), ico.begin() + 6);
  for (WORD i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 16u * i;
    group.insert(group.end(), ico.begin() + static_cast<long>(entry), ico.begin() + static_cast<long>(entry + 12));
    const int id = firstImageId + i;
    group.push_back(static_cast<BYTE>(id & 0xFF));
    group.push_back(static_cast<BYTE>(id >> 8));
    const DWORD size = dword(entry + 8), offset = dword(entry + 12);
    AddResource(RT_ICON, id, std::vector<BYTE>(ico.begin() + offset, ico.begin() + offset + size));
  }
  AddResource(RT_GROUP_ICON, groupId, group);
}

void AddKey(HKEY root, const std::u16string& path, bool readOnly) {
  std::u16string sofar;
  for (std::size_t at = 0; at <= path.size();) {
    const auto slash = path.find(u'\\', at);
    sofar = path.substr(0, slash == std::u16string::npos ? path.size() : slash);
    M().keys[KeyPath(root, sofar)];
    if (slash == std::u16string::npos) break;
    at = slash + 1;
  }
  M().keys[KeyPath(root, path)].readOnly = readOnly;
}

void SetValue(HKEY root, const std::u16string& path, const std::u16string& name, DWORD type, std::string bytes) {
  if (!M().keys.count(KeyPath(root, path))) AddKey(root, path);
  M().keys[KeyPath(root, path)].values[Upper(name)] = Value{type, std::move(bytes)};
}

int OpenKeyCount() { return static_cast<int>(M().openKeys.size()); }

void AddFile(const std::u16string& path, DWORD attributes, bool program) {
  AddFolderChain(FolderOf(path));
  M().files[Upper(path)] = File{path.substr(path.rfind(u'\\') + 1), attributes, program};
}

void AddFolder(const std::u16string& path, DWORD attributes) {
  AddFolderChain(path);
  M().files[Upper(path)].attributes = attributes | FILE_ATTRIBUTE_DIRECTORY;
}

const std::vector<Started>& StartedProcesses() { return M().started; }
int OpenKernelHandles() {
  return static_cast<int>(M().kernelHandles.size() + M().searches.size());
}
int RedirectionToggles() { return M().toggles; }
int LoadsWhileUnredirected() { return M().unredirectedLoads; }

const std::vector<MessageRecord>& Messages() { return M().log; }
void ClearMessages() { M().log.clear(); }
std::vector<HWND> TopLevelWindows() { return M().topLevel; }
std::vector<HWND> Children(HWND window) { return Find(window) ? Find(window)->children : std::vector<HWND>{}; }
std::u16string ClassOf(HWND window) { return Find(window) ? Find(window)->className : u""; }
std::u16string TextOf(HWND window) { return Find(window) ? Find(window)->text : u""; }
HWND OwnerOf(HWND window) { return Find(window) ? Find(window)->owner : nullptr; }
HFONT FontOf(HWND window) { return Find(window) ? Find(window)->font : nullptr; }
RECT PlaceOf(HWND window) { return Find(window) ? Find(window)->rect : RECT{}; }
HICON IconOf(HWND window, int which) {
  Window* w = Find(window);
  if (!w) return nullptr;
  return which < 0 ? w->staticIcon : w->icons[which == ICON_BIG];
}
RECT LastDpiSuggestion() { return M().dpiSuggestion; }
int DefaultIdOf(HWND dialog) { return Find(dialog) ? Find(dialog)->defId : 0; }
int DialogDpiChangeBehavior(HWND dialog) { return Find(dialog) ? Find(dialog)->dpiChangeBehavior : 0; }

// The shell's rule (Managing Taskbar Buttons): a visible window that is
// unowned, or has WS_EX_APPWINDOW, has a button, unless it is a tool
// window without WS_EX_APPWINDOW.
bool HasTaskbarButton(HWND window) {
  Window* w = Find(window);
  if (!w || w->parent || !(w->style & WS_VISIBLE)) return false;
  if (w->exStyle & WS_EX_APPWINDOW) return true;
  return !w->owner && !(w->exStyle & WS_EX_TOOLWINDOW);
}
int DpiOfMonitorNow() { return M().config.monitorDpi; }
RECT ClientRectOnScreen(HWND window) {
  Window* w = Find(window);
  const RECT f = FrameOf(*w), c = ClientOf(*w);
  return {w->rect.left + f.left, w->rect.top + f.top, w->rect.left + f.left + c.right, w->rect.top + f.top + c.bottom};
}

std::vector<MenuItem> MenuItems(HMENU menu) {
  const auto found = M().menus.find(menu);
  return found == M().menus.end() ? std::vector<MenuItem>{} : found->second.items;
}
bool MenuHighlighted() { return M().menuHighlighted; }
int MenuBarDraws() { return M().menuBarDraws; }

const std::vector<Painted>& Paintings() { return M().painted; }
void ClearPaintings() { M().painted.clear(); }

int LiveGdiObjects() { return static_cast<int>(M().gdi.size()); }
int LiveUserObjects() {
  return static_cast<int>(M().windows.size() + M().icons.size() + M().menus.size());
}
int BadReleases() { return M().badReleases; }
LOGFONTW LogFontOf(HFONT font) {
  const auto found = M().gdi.find(font);
  return found == M().gdi.end() || found->second.kind != Gdi::Font ? LOGFONTW{} : found->second.font;
}
int IconSize(HICON icon) {
  const auto found = M().icons.find(icon);
  return found == M().icons.end() ? 0 : found->second.width;
}

std::u16string ClipboardText() {
  const auto found = M().clipboard.find(CF_UNICODETEXT);
  if (found == M().clipboard.end()) return u"";
  const Block& block = M().blocks[found->second];
  std::u16string text;
  for (std::size_t i = 0; i + 1 < block.data.size(); i += 2) {
    const auto c = static_cast<char16_t>(block.data[i] | (block.data[i + 1] << 8));
    if (!c) return text;
    text += c;
  }
  return u"";  // no terminator: a reader would run past the end
}
int ClipboardLiveBlocks() { return static_cast<int>(M().blocks.size()); }
DWORD SleptMilliseconds() { return M().slept; }

const std::vector<Box>& MessageBoxes() { return M().boxes; }

// Keys go to the window with the focus, else the active window; F10, keys
// with Alt held, and every key while no window has the focus come as
// WM_SYSKEYDOWN and WM_SYSKEYUP, the context code (bit 29) set only when
// Alt is down (WM_SYSKEYDOWN; Keystroke Message Flags).
void PostKey(int vk, int modifiers) {
  const HWND target = M().focus ? M().focus : M().active;
  const bool system = vk == VK_F10 || vk == VK_MENU || (modifiers & Alt) || !M().focus;
  const LPARAM context = (modifiers & Alt) || vk == VK_MENU ? 0x20000000 : 0;
  Post(target, system ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(vk), 1 | context, modifiers);
  Post(target, system ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(vk),
       static_cast<LPARAM>(0xC0000001u) | context, modifiers);
}

void PostClose(HWND window) { Post(window, WM_SYSCOMMAND, SC_CLOSE, 0, None); }
void Minimize(HWND window) { Post(window, WM_SYSCOMMAND, SC_MINIMIZE, 0, None); }

// WM_SYSCOLORCHANGE goes to every top-level window when a system colour
// changes; WM_SETTINGCHANGE to every top-level window with the SPI_ that
// changed (WM_SYSCOLORCHANGE, WM_SETTINGCHANGE).
void SetHighContrast(bool on) {
  M().config.highContrast = on;
  M().config.colours = on ? HighContrastColours() : DefaultColours();
  for (HWND window : std::vector<HWND>(M().topLevel)) Deliver(window, WM_SYSCOLORCHANGE, 0, 0);
  BroadcastSettingChange(SPI_SETHIGHCONTRAST);
}

void BroadcastSettingChange(UINT action, LPCWSTR area) {
  for (HWND window : std::vector<HWND>(M().topLevel))
    Deliver(window, WM_SETTINGCHANGE, action, reinterpret_cast<LPARAM>(area));
}

// SystemParametersInfo's SPIF_SENDCHANGE broadcast names the area of the
// change in lParam (WM_SETTINGCHANGE: "the area containing the system
// parameter that was changed"); for the metrics, wParam is
// SPI_SETNONCLIENTMETRICS and the area "WindowMetrics".
void ChangeWindowMetrics(std::u16string messageFont) {
  M().config.messageFont = std::move(messageFont);
  BroadcastSettingChange(SPI_SETNONCLIENTMETRICS, TEXT("WindowMetrics"));
}

// A window that moves to a monitor of another DPI: per-monitor v2 asks for
// its size first (WM_GETDPISCALEDSIZE, else the size scales linearly), then
// every per-monitor aware window hears WM_DPICHANGED with the suggested
// rectangle at its corner (WM_DPICHANGED); others are scaled by the system.
void MoveToDpi(HWND window, int dpi) {
  Window* w = Find(window);
  M().config.monitorDpi = dpi;
  const int old = w->dpi;
  w->dpi = dpi;
  if (!PerMonitor(M().config.awareness) || M().config.version == Version::Windows7) return;
  const LONG width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
  SIZE size{width * dpi / old, height * dpi / old};
  // lParam is in and out: the pending, linearly scaled size, which the
  // window's TRUE says it changed (WM_GETDPISCALEDSIZE); FALSE keeps it.
  if (V2()) {
    SIZE asked = size;
    if (Deliver(window, WM_GETDPISCALEDSIZE, static_cast<WPARAM>(dpi), reinterpret_cast<LPARAM>(&asked))) size = asked;
  }
  RECT suggested{w->rect.left, w->rect.top, w->rect.left + size.cx, w->rect.top + size.cy};
  M().dpiSuggestion = suggested;
  Deliver(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

struct Run::State {
  Baton* baton = new Baton;  // the program's thread may outlive the run, still waiting on it
  std::thread thread;
};

Run::Run(std::function<void()> program) : state_(new State) {
  Baton* baton = state_->baton;
  current = baton;
  state_->thread = std::thread([baton, program] {
    program();
    std::lock_guard lock(baton->mutex);
    baton->returned = true;
    baton->programTurn = false;
    baton->changed.notify_all();
  });
  std::unique_lock lock(baton->mutex);
  baton->changed.wait(lock, [baton] { return !baton->programTurn; });
}

// A program that returned is joined; one that ended or still waits stays
// parked on its baton for good, as an ended process never runs again.
Run::~Run() {
  if (state_->baton->returned)
    state_->thread.join();
  else
    state_->thread.detach();
  current = nullptr;
  delete state_;
}

void Run::Resume() {
  Baton* baton = state_->baton;
  if (baton->ended || baton->returned || baton->stuck) return;
  std::unique_lock lock(baton->mutex);
  baton->programTurn = true;
  baton->changed.notify_all();
  baton->changed.wait(lock, [baton] { return !baton->programTurn; });
}

bool Run::Ended() const { return state_->baton->ended; }
UINT Run::ExitStatus() const { return state_->baton->status; }
bool Run::Returned() const { return state_->baton->returned; }
bool Run::Stuck() const { return state_->baton->stuck; }

}  // namespace standin

using namespace standin;

// ================================================================ kernel32

DWORD GetLastError() { return M().lastError; }
void SetLastError(DWORD error) { M().lastError = error; }

HMODULE GetModuleHandleW(LPCWSTR name) {
  const std::u16string wanted = Upper(Copy(name));
  for (std::size_t i = 0; i < std::size(kModules); ++i)
    if (wanted == kModules[i]) {
      if (wanted == u"SHCORE.DLL" && !M().shcoreLoaded) break;  // not loaded until asked for
      return ModuleHandle(i);
    }
  Fail(126);  // ERROR_MOD_NOT_FOUND
  return nullptr;
}

// shcore.dll exists from Windows 8.1 on; a load while WOW64's redirection
// is off finds the 64-bit DLL instead (Wow64DisableWow64FsRedirection:
// "affects all file operations ... including LoadLibrary").
HMODULE LoadLibraryExW(LPCWSTR name, HANDLE, DWORD) {
  if (M().redirectionOff) ++M().unredirectedLoads;
  const std::u16string wanted = Upper(Copy(name));
  if (wanted == u"SHCORE.DLL") {
    if (M().config.version == Version::Windows7) {
      Fail(126);
      return nullptr;
    }
    M().shcoreLoaded = true;
  }
  return GetModuleHandleW(name);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  for (const Export& e : Exports()) {
    std::size_t index = 0;
    while (index < std::size(kModules) && kModules[index] != std::u16string_view(e.module)) ++index;
    if (ModuleHandle(index) == module && std::strcmp(e.name, name) == 0 && M().config.version >= e.since)
      return e.function;
  }
  Fail(127);  // ERROR_PROC_NOT_FOUND
  return nullptr;
}

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }

// The process ends at once; its thread never runs again.
BOOL TerminateProcess(HANDLE, UINT exitCode) {
  Baton* baton = current;
  if (!baton) std::abort();
  std::unique_lock lock(baton->mutex);
  baton->ended = true;
  baton->status = exitCode;
  baton->programTurn = false;
  baton->changed.notify_all();
  baton->changed.wait(lock, [] { return false; });
  return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
  if (!M().kernelHandles.erase(handle)) {
    ++M().badReleases;
    Fail(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

void Sleep(DWORD milliseconds) { M().slept += milliseconds; }  // time passes at once here

int lstrlenW(LPCWSTR text) { return text ? static_cast<int>(std::u16string_view(text).size()) : 0; }

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
  const HGLOBAL handle = NewHandle<HGLOBAL>();
  M().blocks[handle] = Block{flags, std::vector<BYTE>(bytes, flags & GMEM_ZEROINIT ? 0 : 0xCD)};
  return handle;
}
LPVOID GlobalLock(HGLOBAL memory) {
  const auto found = M().blocks.find(memory);
  if (found == M().blocks.end()) return nullptr;
  ++found->second.locks;
  return found->second.data.data();
}
BOOL GlobalUnlock(HGLOBAL memory) {
  const auto found = M().blocks.find(memory);
  if (found == M().blocks.end() || found->second.locks == 0) return FALSE;
  return --found->second.locks > 0;
}
// Memory the clipboard owns is not the program's to free (SetClipboardData).
HGLOBAL GlobalFree(HGLOBAL memory) {
  const auto found = M().blocks.find(memory);
  if (found == M().blocks.end() || found->second.clipboard) {
    ++M().badReleases;
    return memory;
  }
  M().blocks.erase(found);
  return nullptr;
}

namespace {
// Repeated separators count as one (File path formats on Windows systems:
// path normalization).
std::u16string Normalized(std::u16string path) {
  for (std::size_t at; (at = path.find(u"\\\\", 1)) != std::u16string::npos;) path.erase(at, 1);
  return path;
}
// A file by its full path, through WOW64's redirection; null when missing.
const File* Lookup(const std::u16string& path) {
  const auto found = M().files.find(Redirected(Upper(path)));
  return found == M().files.end() ? nullptr : &found->second;
}
bool BadName(const std::u16string& path) {
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char16_t c = path[i];
    if (c == u'<' || c == u'>' || c == u'"' || c == u'|' || c < 0x20 || (c == u':' && i != 1)) return true;
  }
  return false;
}
}  // namespace

// The application name is used as it stands, with no search and no default
// extension; the command line may be written to, so it cannot be constant
// memory (CreateProcessW).
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL inheritHandles, DWORD creationFlags, LPVOID, LPCWSTR, STARTUPINFOW* startup,
                    PROCESS_INFORMATION* process) {
  if (!startup || !process || startup->cb != sizeof(STARTUPINFOW)) {
    Fail(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (commandLine && commandLine[0]) {
    const WCHAR first = commandLine[0];
    commandLine[0] = 0;
    commandLine[0] = first;
  }
  const std::u16string application = applicationName ? Copy(applicationName) : u"";
  if (BadName(application)) {
    Fail(ERROR_INVALID_NAME);
    return FALSE;
  }
  const File* file = Lookup(Normalized(application));
  if (!file) {
    const File* folder = Lookup(FolderOf(Normalized(application)));
    Fail(folder ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (file->attributes & FILE_ATTRIBUTE_DIRECTORY) {
    Fail(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!file->program) {
    Fail(ERROR_BAD_EXE_FORMAT);
    return FALSE;
  }
  M().started.push_back({application, commandLine ? Copy(commandLine) : u"", inheritHandles, creationFlags,
                         startup->dwFlags, startup->wShowWindow, M().config.wow64 && !M().redirectionOff});
  process->hProcess = NewHandle<HANDLE>();
  process->hThread = NewHandle<HANDLE>();
  M().kernelHandles[process->hProcess] = 1;
  M().kernelHandles[process->hThread] = 1;
  process->dwProcessId = static_cast<DWORD>(1000 + M().started.size() * 4);
  process->dwThreadId = process->dwProcessId + 1;
  return TRUE;
}

// '*' and '?' in the last component only; "*.*" matches every name. A
// folder's search lists "." and ".." too, as directories (FindFirstFileW).
HANDLE FindFirstFileW(LPCWSTR fileName, WIN32_FIND_DATAW* data) {
  const std::u16string pattern = Normalized(Copy(fileName));
  const std::u16string folder = FolderOf(pattern);
  const std::u16string mask = pattern.substr(pattern.rfind(u'\\') == std::u16string::npos ? 0 : pattern.rfind(u'\\') + 1);
  if (pattern.empty() || BadName(folder) || folder.find_first_of(u"*?") != std::u16string::npos) {
    Fail(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  if (mask.empty()) {  // a trailing backslash
    Fail(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const bool root = folder.size() == 2;
  const File* dir = root ? nullptr : Lookup(folder);
  if (!root && (!dir || !(dir->attributes & FILE_ATTRIBUTE_DIRECTORY))) {
    Fail(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const std::u16string upperMask = Upper(mask) == u"*.*" ? u"*" : Upper(mask);
  const std::u16string prefix = Redirected(Upper(folder)) + u"\\";
  Search search;
  const auto add = [&](const std::u16string& name, DWORD attributes) {
    WIN32_FIND_DATAW found{};
    found.dwFileAttributes = attributes;
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), MAX_PATH - 1), found.cFileName);
    search.found.push_back(found);
  };
  if (!root) {
    if (Matches(upperMask, u".")) add(u".", FILE_ATTRIBUTE_DIRECTORY);
    if (Matches(upperMask, u"..")) add(u"..", FILE_ATTRIBUTE_DIRECTORY);
  }
  for (const auto& [path, file] : M().files) {
    if (path.compare(0, prefix.size(), prefix) != 0 || path.find(u'\\', prefix.size()) != std::u16string::npos) continue;
    if (Matches(upperMask, path.substr(prefix.size()))) add(file.name, file.attributes);
  }
  if (search.found.empty()) {
    Fail(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *data = search.found[0];
  search.next = 1;
  const HANDLE handle = NewHandle<HANDLE>();
  M().searches[handle] = std::move(search);
  return handle;
}

BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data) {
  const auto found = M().searches.find(find);
  if (found == M().searches.end()) {
    Fail(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (found->second.next >= found->second.found.size()) {
    Fail(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *data = found->second.found[found->second.next++];
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  if (!M().searches.erase(find)) {
    ++M().badReleases;
    return FALSE;
  }
  return TRUE;
}

BOOL IsWow64Process(HANDLE, BOOL* wow64) {
  *wow64 = M().config.wow64;
  return TRUE;
}

namespace {
UINT CopyPath(const std::u16string& path, LPWSTR buffer, UINT size) {
  if (size <= path.size()) return static_cast<UINT>(path.size() + 1);
  std::copy(path.begin(), path.end(), buffer);
  buffer[path.size()] = 0;
  return static_cast<UINT>(path.size());
}
}  // namespace

// A 32-bit process is told the System32 path whatever WOW64 maps it to.
UINT GetSystemDirectoryW(LPWSTR buffer, UINT size) { return CopyPath(u"C:\\Windows\\system32", buffer, size); }
UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size) { return CopyPath(u"C:\\Windows", buffer, size); }
// One user, so the shared Windows folder is the Windows folder.
UINT GetSystemWindowsDirectoryW(LPWSTR buffer, UINT size) { return CopyPath(u"C:\\Windows", buffer, size); }

// Code unit by code unit, case folded through the upper-case table when
// asked; a count of -1 reads up to the terminator. CSTR_LESS_THAN, EQUAL
// or GREATER_THAN (CompareStringOrdinal).
int CompareStringOrdinal(LPCWSTR string1, int count1, LPCWSTR string2, int count2, BOOL ignoreCase) {
  if (!string1 || !string2 || count1 < -1 || count2 < -1) {
    Fail(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string a(string1, count1 < 0 ? lstrlenW(string1) : count1);
  std::u16string b(string2, count2 < 0 ? lstrlenW(string2) : count2);
  if (ignoreCase) {
    a = Upper(a);
    b = Upper(b);
  }
  const int order = a.compare(b);
  return order < 0 ? CSTR_LESS_THAN : order == 0 ? CSTR_EQUAL : CSTR_GREATER_THAN;
}

UINT GetACP() { return M().config.ansiCodePage; }

// Code pages 1252 and UTF-8. For UTF-8 the flags may be only 0 or
// MB_ERR_INVALID_CHARS; a size of 0 asks for the size needed; a buffer too
// small fails with ERROR_INSUFFICIENT_BUFFER (MultiByteToWideChar).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int length, LPWSTR wide, int wideLength) {
  codePage = CodePage(codePage);
  if (!multiByte || length == 0 || (codePage != 1252 && codePage != CP_UTF8)) {
    Fail(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (codePage == CP_UTF8 && (flags & ~static_cast<DWORD>(MB_ERR_INVALID_CHARS))) {
    Fail(ERROR_INVALID_FLAGS);
    return 0;
  }
  const std::string_view in(multiByte, length < 0 ? std::strlen(multiByte) + 1 : static_cast<std::size_t>(length));
  std::u16string out;
  if (codePage == CP_UTF8) {
    if (!DecodeUtf8(in, out, flags & MB_ERR_INVALID_CHARS)) {
      Fail(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
  } else {
    for (char c : in) out += From1252(static_cast<unsigned char>(c));
  }
  if (wideLength == 0) return static_cast<int>(out.size());
  if (static_cast<int>(out.size()) > wideLength) {
    Fail(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(out.begin(), out.end(), wide);
  return static_cast<int>(out.size());
}

// What 1252 lacks becomes the default character, '?', after Windows' best
// fit unless WC_NO_BEST_FIT_CHARS (here the best-fit table's fullwidth forms
// of ASCII). For UTF-8 the flags may be only 0 or WC_ERR_INVALID_CHARS and
// the default-character arguments must be null (WideCharToMultiByte).
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int length, LPSTR multiByte, int multiByteLength,
                        LPCSTR defaultChar, BOOL* usedDefault) {
  codePage = CodePage(codePage);
  if (!wide || length == 0 || (codePage != 1252 && codePage != CP_UTF8)) {
    Fail(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (codePage == CP_UTF8) {
    if (flags & ~static_cast<DWORD>(WC_ERR_INVALID_CHARS)) {
      Fail(ERROR_INVALID_FLAGS);
      return 0;
    }
    if (defaultChar || usedDefault) {
      Fail(ERROR_INVALID_PARAMETER);
      return 0;
    }
  } else if (flags & WC_ERR_INVALID_CHARS) {  // only with CP_UTF8 and 54936 (WideCharToMultiByte)
    Fail(ERROR_INVALID_FLAGS);
    return 0;
  }
  const std::u16string_view in(wide, length < 0 ? std::u16string_view(wide).size() + 1 : static_cast<std::size_t>(length));
  std::string out;
  bool used = false;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char16_t c = in[i];
    if (codePage == CP_UTF8) {
      const bool high = c >= 0xD800 && c < 0xDC00, low = c >= 0xDC00 && c < 0xE000;
      if (high && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] < 0xE000) {
        AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (in[i + 1] - 0xDC00));
        ++i;
      } else if (high || low) {
        if (flags & WC_ERR_INVALID_CHARS) {
          Fail(ERROR_NO_UNICODE_TRANSLATION);
          return 0;
        }
        AppendUtf8(out, 0xFFFD);
      } else {
        AppendUtf8(out, c);
      }
      continue;
    }
    int byte = To1252(c);
    if (byte < 0 && !(flags & WC_NO_BEST_FIT_CHARS) && c >= 0xFF01 && c <= 0xFF5E) byte = c - 0xFF01 + 0x21;
    if (byte < 0) {
      byte = defaultChar ? static_cast<unsigned char>(*defaultChar) : '?';
      used = true;
    }
    out += static_cast<char>(byte);
  }
  if (usedDefault) *usedDefault = used;
  if (multiByteLength == 0) return static_cast<int>(out.size());
  if (static_cast<int>(out.size()) > multiByteLength) {
    Fail(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(out.begin(), out.end(), multiByte);
  return static_cast<int>(out.size());
}

// ================================================================ resources

HRSRC FindResourceW(HMODULE, LPCWSTR name, LPCWSTR type) {
  const std::u16string wanted =
      IS_INTRESOURCE(type) ? u"#" + std::u16string(1, static_cast<char16_t>(reinterpret_cast<std::uintptr_t>(type))) : Copy(type);
  for (std::size_t i = 0; i < Resources().size(); ++i)
    if (Resources()[i].type == wanted && IS_INTRESOURCE(name) &&
        Resources()[i].id == static_cast<int>(reinterpret_cast<std::uintptr_t>(name)))
      return reinterpret_cast<HRSRC>(i + 1);
  Fail(1813);  // ERROR_RESOURCE_TYPE_NOT_FOUND
  return nullptr;
}
HGLOBAL LoadResource(HMODULE, HRSRC resource) { return reinterpret_cast<HGLOBAL>(resource); }
LPVOID LockResource(HGLOBAL resource) {
  const auto index = reinterpret_cast<std::uintptr_t>(resource);
  return index && index <= Resources().size() ? Resources()[index - 1].bytes.data() : nullptr;
}
DWORD SizeofResource(HMODULE, HRSRC resource) {
  const auto index = reinterpret_cast<std::uintptr_t>(resource);
  return index && index <= Resources().size() ? static_cast<DWORD>(Resources()[index - 1].bytes.size()) : 0;
}

// The image of the icon group whose size fits best: the exact size with the
// most colours, else the nearest (LookupIconIdFromDirectoryEx).
int LookupIconIdFromDirectoryEx(PBYTE directory, BOOL, int width, int height, UINT) {
  const int count = directory[4] | (directory[5] << 8);
  int best = 0, bestScore = 1 << 30;
  for (int i = 0; i < count; ++i) {
    const BYTE* e = directory + 6 + 14 * i;
    const int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256, bits = e[6] | (e[7] << 8);
    const int score = (std::abs(w - width) + std::abs(h - height)) * 64 - bits;
    if (score < bestScore) {
      bestScore = score;
      best = e[12] | (e[13] << 8);
    }
  }
  return best;
}

// ================================================================ advapi32

namespace {
bool OpenPath(HKEY key, std::u16string& path) {
  if (const char16_t* root = RootName(key)) {
    path = root;
    path = Upper(path);
    return true;
  }
  const auto found = M().openKeys.find(key);
  if (found == M().openKeys.end()) return false;
  path = found->second.path;
  return true;
}
}  // namespace

// A key the user may only read grants KEY_READ alone: asking for any other
// right fails with ERROR_ACCESS_DENIED; a missing key is ERROR_FILE_NOT_FOUND
// and leaves *result as it was (RegOpenKeyExA).
LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, HKEY* result) {
  std::u16string path;
  if (!OpenPath(key, path)) return ERROR_INVALID_HANDLE;
  if (!result || (options & ~0x8u)) return ERROR_INVALID_PARAMETER;  // 0 or REG_OPTION_OPEN_LINK
  const std::u16string sub = subKey ? FromAnsi(subKey) : u"";
  if (!sub.empty()) path += u"\\" + Upper(sub);
  const auto found = M().keys.find(path);
  if (found == M().keys.end()) return ERROR_FILE_NOT_FOUND;
  const REGSAM rights = desired & ~static_cast<REGSAM>(KEY_WOW64_64KEY | KEY_WOW64_32KEY);
  const REGSAM granted = found->second.readOnly ? KEY_READ : KEY_ALL_ACCESS;
  if (rights & ~granted) return ERROR_ACCESS_DENIED;
  const HKEY opened = NewHandle<HKEY>();
  M().openKeys[opened] = OpenKey{path, rights};
  *result = opened;
  return ERROR_SUCCESS;
}

// *size is in and out: the buffer's size, then the data's. Too small gives
// ERROR_MORE_DATA with the size needed, and the buffer's contents are
// undefined. The ANSI function converts text values to the ANSI code page
// first. The key must have been opened with KEY_QUERY_VALUE
// (RegQueryValueExA).
LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size) {
  std::u16string path;
  if (!OpenPath(key, path)) return ERROR_INVALID_HANDLE;
  if (reserved || (data && !size)) return ERROR_INVALID_PARAMETER;
  const auto open = M().openKeys.find(key);
  if (open != M().openKeys.end() && !(open->second.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  const auto found = M().keys.find(path);
  if (found == M().keys.end()) return ERROR_FILE_NOT_FOUND;
  const auto value = found->second.values.find(Upper(valueName ? FromAnsi(valueName) : u""));
  if (value == found->second.values.end()) return ERROR_FILE_NOT_FOUND;
  std::string bytes = value->second.bytes;
  const DWORD kind = value->second.type;
  if (kind == REG_SZ || kind == REG_EXPAND_SZ || kind == REG_MULTI_SZ) {
    const std::u16string text = Utf16(bytes);
    bytes.assign(text.empty() ? 0 : static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr)), '\0');
    if (!text.empty())
      WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
  }
  if (type) *type = kind;
  if (!size) return ERROR_SUCCESS;
  if (!data) {
    *size = static_cast<DWORD>(bytes.size());
    return ERROR_SUCCESS;
  }
  if (*size < bytes.size()) {
    std::fill_n(data, *size, 0xEE);
    *size = static_cast<DWORD>(bytes.size());
    return ERROR_MORE_DATA;
  }
  std::copy(bytes.begin(), bytes.end(), data);
  *size = static_cast<DWORD>(bytes.size());
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
  if (RootName(key)) return ERROR_SUCCESS;
  if (!M().openKeys.erase(key)) {
    ++M().badReleases;
    return ERROR_INVALID_HANDLE;
  }
  return ERROR_SUCCESS;
}

// ================================================================ gdi32

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  const HFONT handle = NewHandle<HFONT>();
  Gdi object;
  object.kind = Gdi::Font;
  object.font = *font;
  M().gdi[handle] = object;
  return handle;
}
HBRUSH CreateSolidBrush(COLORREF colour) {
  const HBRUSH handle = NewHandle<HBRUSH>();
  Gdi object;
  object.kind = Gdi::Brush;
  object.colour = colour;
  M().gdi[handle] = object;
  return handle;
}
HBITMAP CreateBitmap(int width, int height, UINT, UINT, const void*) {
  const HBITMAP handle = NewHandle<HBITMAP>();
  Gdi object;
  object.kind = Gdi::Bitmap;
  object.width = width;
  object.height = height;
  M().gdi[handle] = object;
  return handle;
}
// A negative height is a top-down bitmap (BITMAPINFOHEADER).
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
  const HBITMAP handle = NewHandle<HBITMAP>();
  Gdi object;
  object.kind = Gdi::Bitmap;
  object.width = info->bmiHeader.biWidth;
  object.height = std::abs(info->bmiHeader.biHeight);
  object.bits.resize(static_cast<std::size_t>(object.width * object.height * info->bmiHeader.biBitCount / 8));
  Gdi& made = M().gdi[handle] = std::move(object);
  *bits = made.bits.data();
  return handle;
}
// Stock objects are the system's: deleting one is harmless and frees nothing
// (DeleteObject, GetStockObject).
BOOL DeleteObject(HGDIOBJ object) {
  if (object == GetStockObject(NULL_BRUSH)) return TRUE;
  if (!M().gdi.erase(object)) {
    ++M().badReleases;
    return FALSE;
  }
  return TRUE;
}
HGDIOBJ GetStockObject(int object) { return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(0x200 + object)); }
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  Dc& state = M().dcs[dc];
  const HGDIOBJ old = state.font;
  state.font = object;
  return old;
}
// LOGPIXELSY is the system DPI for an aware process, 96 for an unaware one.
int GetDeviceCaps(HDC, int index) {
  if (index != LOGPIXELSY && index != LOGPIXELSX) return 0;
  return M().config.awareness == DPI_AWARENESS_CONTEXT_UNAWARE ? 96 : M().config.systemDpi;
}
COLORREF SetTextColor(HDC dc, COLORREF colour) { return std::exchange(M().dcs[dc].text, colour); }
COLORREF SetBkColor(HDC dc, COLORREF colour) { return std::exchange(M().dcs[dc].back, colour); }
int SetBkMode(HDC dc, int mode) { return std::exchange(M().dcs[dc].mode, mode); }

// ================================================================ user32: windows

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE, LPVOID) {
  const std::u16string name =
      className == WC_DIALOG ? u"#32770" : IS_INTRESOURCE(className) ? u"?" : Copy(className);
  return Create(exStyle, name, windowName, style, x, y, width, height, parent, menu, false);
}

// The dialog manager's route: the dialog at its place (the owner's client
// coordinates, the screen's with DS_ABSALIGN, or the work area's centre with
// DS_CENTER), then its controls in the template's order, each below the one
// before (the template order is the z-order and the tab order), without the
// items' extended styles, which are not used for controls; with DS_SETFONT
// a font it makes, sent with WM_SETFONT to the dialog and each control and
// freed with the dialog; then WM_INITDIALOG, whose TRUE puts the focus on
// the first tab stop, and the show when the template says WS_VISIBLE
// (CreateDialogIndirectParamW, DLGTEMPLATE, DLGITEMTEMPLATE, DefDlgProc).
// The template's own extended style "is not used to create dialog boxes"
// either; a DS_MODALFRAME dialog has the modal frame (DLGTEMPLATE, dialog
// box styles).
HWND CreateDialogIndirectParamW(HINSTANCE, LPCDLGTEMPLATEW dialogTemplate, HWND parent, DLGPROC dialogProc,
                                LPARAM initParam) {
  const DLGTEMPLATE& t = *dialogTemplate;
  const auto* words = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(&t) + sizeof(DLGTEMPLATE));
  // Menu, class and title: 0x0000 none, 0xFFFF then an ordinal, else a string.
  const auto text = [](const WORD*& at) -> std::u16string {
    if (*at == 0) {
      ++at;
      return u"";
    }
    if (*at == 0xFFFF) {
      at += 2;
      return u"#";
    }
    std::u16string out;
    while (*at) out += static_cast<char16_t>(*at++);
    ++at;
    return out;
  };
  text(words);
  text(words);
  const std::u16string title = text(words);
  WORD points = 0;
  std::u16string face;
  if (t.style & DS_SETFONT) {
    points = *words++;
    face = text(words);
  }
  const DWORD exStyle = (t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
  const HWND dialog =
      Create(exStyle, u"#32770", title.c_str(), t.style & ~WS_VISIBLE, 0, 0, 0, 0, parent, nullptr, false);
  if (!dialog) return nullptr;
  Find(dialog)->dialogProc = dialogProc;
  Find(dialog)->dialogManager = true;
  Find(dialog)->defId = IDOK;  // Enter's IDOK until DM_SETDEFID names another (DM_GETDEFID)
  RECT box{t.x, t.y, t.x + t.cx, t.y + t.cy};
  MapDialogRect(dialog, &box);
  const RECT frame = FrameOf(*Find(dialog));
  LONG x = box.left, y = box.top;
  const LONG width = box.right - box.left + frame.left + frame.right,
             height = box.bottom - box.top + frame.top + frame.bottom;
  if (t.style & DS_CENTER) {
    const RECT& work = M().config.work;
    x = work.left + (work.right - work.left - width) / 2;
    y = work.top + (work.bottom - work.top - height) / 2;
  } else if (!(t.style & DS_ABSALIGN) && parent) {
    RECT client = ClientRectOnScreen(Root(parent));
    x += client.left;
    y += client.top;
  }
  SetWindowPos(dialog, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  if (points) {
    LOGFONTW font{};
    font.lfHeight = -(points * StandinGetDpiForWindow(dialog) + 36) / 72;
    font.lfWeight = FW_NORMAL;
    std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), font.lfFaceName);
    Find(dialog)->dialogFont = CreateFontIndirectW(&font);
    Deliver(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(Find(dialog)->dialogFont), FALSE);
  }
  for (WORD i = 0; i < t.cdit; ++i) {
    const auto address = (reinterpret_cast<std::uintptr_t>(words) + 3) & ~std::uintptr_t{3};  // DWORD aligned
    const auto& item = *reinterpret_cast<const DLGITEMTEMPLATE*>(address);
    words = reinterpret_cast<const WORD*>(address + sizeof(DLGITEMTEMPLATE));
    std::u16string cls;
    if (*words == 0xFFFF) {
      const WORD atom = words[1];
      words += 2;
      cls = atom == 0x0080 ? u"BUTTON" : atom == 0x0082 ? u"STATIC" : u"?";
    } else {
      cls = text(words);
    }
    const std::u16string caption = text(words);
    words += *words ? (*words + 1) / 2 : 1;  // creation data: its size in bytes includes the size word
    RECT r{item.x, item.y, item.x + item.cx, item.y + item.cy};
    MapDialogRect(dialog, &r);
    const HWND control = Create(0, cls, caption.c_str(), item.style | WS_CHILD, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, dialog, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(item.id)),
                                true);
    if (!control) {
      DestroyWindow(dialog);
      return nullptr;
    }
    if (Find(dialog)->dialogFont)
      Deliver(control, WM_SETFONT, reinterpret_cast<WPARAM>(Find(dialog)->dialogFont), FALSE);
  }
  const HWND first = FirstTabStop(dialog);
  if (Deliver(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam) && first) SetFocus(first);
  if (IsWindow(dialog) && (t.style & WS_VISIBLE)) ShowWindow(dialog, SW_SHOWNORMAL);
  return IsWindow(dialog) ? dialog : nullptr;
}

// Owned windows go first, then the window hides; WM_DESTROY reaches the
// window before its children, WM_NCDESTROY the children first; the window's
// menu goes with it (DestroyWindow, WM_DESTROY, WM_NCDESTROY).
BOOL DestroyWindow(HWND window) {
  Window* w = Find(window);
  if (!w) {
    Fail(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!w->parent)
    for (HWND other : std::vector<HWND>(M().topLevel))
      if (Find(other) && Find(other)->owner == window) DestroyWindow(other);
  if (!Find(window)) return TRUE;
  // Hidden as SetWindowPos hides, which is no ShowWindow call of the program's.
  if (Find(window)->style & WS_VISIBLE)
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!Find(window)) return TRUE;
  if (M().focus && Within(M().focus, window)) SetFocusTo(nullptr);
  if (M().active == window) ActivateNext(window);
  SendDestroy(window);
  if (Find(window)) DestroyTree(window);
  return TRUE;
}

BOOL IsWindow(HWND window) { return Find(window) != nullptr; }

// GWLP_HWNDPARENT on a top-level window sets its owner; a style change is
// told with WM_STYLECHANGING, whose STYLESTRUCT's styleNew the window may
// change, and WM_STYLECHANGED, with the old and the new styles
// (SetWindowLongPtrW; WM_STYLECHANGING; WM_STYLECHANGED). The frame keeps
// the styles it had until SWP_FRAMECHANGED.
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  Window* w = Find(window);
  if (!w) {
    Fail(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = 0;
  switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      DWORD& field = index == GWL_STYLE ? w->style : w->exStyle;
      old = static_cast<LONG_PTR>(field);
      DWORD wanted = static_cast<DWORD>(value);
      if (index == GWL_STYLE) wanted = (wanted & ~WS_VISIBLE) | (field & WS_VISIBLE);  // ShowWindow's alone
      STYLESTRUCT change{static_cast<DWORD>(old), wanted};
      Deliver(window, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
      if (!Find(window)) return old;
      if (index == GWL_STYLE) change.styleNew = (change.styleNew & ~WS_VISIBLE) | (change.styleOld & WS_VISIBLE);
      Find(window)->*(index == GWL_STYLE ? &Window::style : &Window::exStyle) = change.styleNew;
      Deliver(window, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
      return old;
    }
    case GWLP_HWNDPARENT:
      if (w->parent) return 0;
      old = reinterpret_cast<LONG_PTR>(w->owner);
      w->owner = value ? Root(reinterpret_cast<HWND>(value)) : nullptr;
      if (w->owner) BringToTop(w->owner), BringToTop(window);
      return old;
    case GWLP_ID:
      return std::exchange(w->id, value);
    case GWLP_USERDATA:
      return std::exchange(w->userData, value);
  }
  if (w->isDialog()) {
    if (index == static_cast<int>(DWLP_MSGRESULT)) return std::exchange(w->msgResult, value);
    if (index == static_cast<int>(DWLP_DLGPROC))
      return reinterpret_cast<LONG_PTR>(std::exchange(w->dialogProc, reinterpret_cast<DLGPROC>(value)));
    if (index == static_cast<int>(DWLP_USER)) return std::exchange(w->user, value);
  }
  Fail(1413);  // ERROR_INVALID_INDEX
  return 0;
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
  Window* w = Find(window);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    case GWLP_USERDATA: return w->userData;
  }
  if (w->isDialog()) {
    if (index == static_cast<int>(DWLP_MSGRESULT)) return w->msgResult;
    if (index == static_cast<int>(DWLP_DLGPROC)) return reinterpret_cast<LONG_PTR>(w->dialogProc);
    if (index == static_cast<int>(DWLP_USER)) return w->user;
  }
  return 0;
}

LONG SetWindowLongW(HWND window, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrW(window, index, index == GWL_STYLE || index == GWL_EXSTYLE
                                                               ? static_cast<LONG_PTR>(static_cast<DWORD>(value))
                                                               : value));
}
LONG GetWindowLongW(HWND window, int index) { return static_cast<LONG>(GetWindowLongPtrW(window, index)); }

// Sends WM_SETTEXT to a window of this process (SetWindowTextW).
BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  if (!Find(window)) return FALSE;
  return static_cast<BOOL>(Deliver(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}
int GetWindowTextW(HWND window, LPWSTR text, int size) {
  Window* w = Find(window);
  if (!w || size <= 0) return 0;
  const std::size_t n = std::min<std::size_t>(w->text.size(), static_cast<std::size_t>(size - 1));
  std::copy_n(w->text.begin(), n, text);
  text[n] = 0;
  return static_cast<int>(n);
}

// hWndInsertAfter is the window to precede this one, i.e. to lie right above
// it; without SWP_NOACTIVATE a top-level window is activated; position and
// size changes end with WM_WINDOWPOSCHANGED (SetWindowPos).
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  Window* w = Find(window);
  if (!w) {
    Fail(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  WINDOWPOS pos{window, insertAfter, x, y, width, height, flags};
  Deliver(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  w = Find(window);
  const RECT before = w->rect;
  if (!(flags & SWP_NOMOVE)) w->rect = {x, y, x + (before.right - before.left), y + (before.bottom - before.top)};
  if (!(flags & SWP_NOSIZE)) w->rect.right = w->rect.left + width, w->rect.bottom = w->rect.top + height;
  if (!(flags & SWP_NOZORDER)) {
    if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
    if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
    const bool sibling = insertAfter == HWND_TOP || insertAfter == HWND_BOTTOM || insertAfter == HWND_TOPMOST ||
                         insertAfter == HWND_NOTOPMOST ||
                         (Find(insertAfter) && Find(insertAfter)->parent == w->parent);
    if (!sibling) {
      Fail(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    PlaceBelow(Siblings(*w), window, insertAfter);
    if (!w->parent && insertAfter == HWND_TOP) BringToTop(window);
  }
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  if (flags & SWP_FRAMECHANGED) w->frameStyle = w->style, w->frameExStyle = w->exStyle;  // the cached styles renewed
  const bool moved = before.left != w->rect.left || before.top != w->rect.top || before.right != w->rect.right ||
                     before.bottom != w->rect.bottom;
  if ((moved || (flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED))) && !(flags & SWP_NOREDRAW))
    Invalidate(w->parent ? w->parent : window, true, true);
  if (!w->parent && !(flags & SWP_NOACTIVATE) && (w->style & WS_VISIBLE)) Activate(window);
  PositionChanged(window, insertAfter, flags);
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetClientRect(HWND window, RECT* rect) {
  Window* w = Find(window);
  if (!w) return FALSE;
  *rect = ClientOf(*w);
  return TRUE;
}
// In screen coordinates, a child's too (GetWindowRect).
BOOL GetWindowRect(HWND window, RECT* rect) {
  Window* w = Find(window);
  if (!w) return FALSE;
  *rect = w->rect;
  for (Window* p = Find(w->parent); p; p = Find(p->parent)) {
    const RECT f = FrameOf(*p);
    const LONG dx = p->rect.left + f.left, dy = p->rect.top + f.top;
    *rect = {rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy};
  }
  return TRUE;
}

// The first ShowWindow of a process that a launcher gave STARTUPINFO's show
// state takes that state instead of its own (ShowWindow, STARTUPINFOW's
// wShowWindow). WM_SHOWWINDOW comes when the visibility changes, except
// for SW_SHOWNORMAL (WM_SHOWWINDOW: "not sent ... SW_SHOWNORMAL"); a minimize
// or maximize ends with WM_SIZE through WM_WINDOWPOSCHANGED; SW_MINIMIZE
// activates the next top-level window, SW_SHOWMINNOACTIVE and SW_SHOWNA
// none. Returns whether the window was visible before.
BOOL ShowWindow(HWND window, int command) {
  Window* w = Find(window);
  if (!w) return FALSE;
  const bool wasVisible = w->style & WS_VISIBLE;
  if (!w->parent && !M().startupShowUsed) {
    M().startupShowUsed = true;
    if (M().config.startupShow >= 0) command = M().config.startupShow;
  }
  if (command == SW_HIDE) {
    if (!wasVisible) return FALSE;
    Deliver(window, WM_SHOWWINDOW, FALSE, 0);
    if (!(w = Find(window))) return TRUE;
    w->style &= ~WS_VISIBLE;
    if (w->parent) Invalidate(w->parent, true, false);
    PositionChanged(window, nullptr, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    if (M().active == window) ActivateNext(window);
    return TRUE;
  }
  if (!wasVisible) {
    if (command != SW_SHOWNORMAL) Deliver(window, WM_SHOWWINDOW, TRUE, 0);
    if (!(w = Find(window))) return FALSE;
    w->style |= WS_VISIBLE;
    Invalidate(window, true, true);
  }
  const bool minimize = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE;
  const bool maximize = command == SW_MAXIMIZE;
  const bool restore = !minimize && !maximize && command != SW_SHOW && command != SW_SHOWNA &&
                       (w->minimized || w->maximized);
  const bool changed = (minimize || maximize || restore) && (minimize != w->minimized || maximize != w->maximized);
  if (minimize || maximize || restore) {
    // A restore takes back the size and place from before (SW_RESTORE).
    if (!w->minimized && !w->maximized) w->normal = w->rect;
    w->minimized = minimize;
    w->maximized = maximize;
    w->rect = maximize ? M().config.work : w->normal;
    w->style = (w->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | (minimize ? WS_MINIMIZE : 0) | (maximize ? WS_MAXIMIZE : 0);
  }
  if (!wasVisible || changed) PositionChanged(window, nullptr, SWP_SHOWWINDOW);
  if (w->parent) return wasVisible;
  if (command == SW_MINIMIZE) {
    if (M().active == window) ActivateNext(window);
  } else if (command != SW_SHOWMINNOACTIVE && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE) {
    Activate(window);
  }
  return wasVisible;
}

BOOL IsWindowVisible(HWND window) { return Visible(window); }
BOOL IsWindowEnabled(HWND window) { return Find(window) && !(Find(window)->style & WS_DISABLED); }
BOOL IsIconic(HWND window) { return Find(window) && Find(window)->minimized; }
BOOL IsZoomed(HWND window) { return Find(window) && Find(window)->maximized; }

// WM_CANCELMODE when disabling, then WM_ENABLE when the state changes; a
// disabled window keeps no keyboard focus (EnableWindow). Returns whether it
// was disabled.
BOOL EnableWindow(HWND window, BOOL enable) {
  Window* w = Find(window);
  if (!w) return FALSE;
  const bool wasDisabled = w->style & WS_DISABLED;
  if (!enable && !wasDisabled) Deliver(window, WM_CANCELMODE, 0, 0);
  if (!(w = Find(window))) return FALSE;
  if (static_cast<bool>(enable) == wasDisabled) {
    w->style = enable ? w->style & ~WS_DISABLED : w->style | WS_DISABLED;
    if (!enable && M().focus && Within(M().focus, window)) SetFocusTo(nullptr);
    Deliver(window, WM_ENABLE, enable, 0);
  }
  return wasDisabled;
}

// Activates the top-level window of the one that takes the focus, then
// WM_KILLFOCUS and WM_SETFOCUS; returns the window that had it (SetFocus).
HWND SetFocus(HWND window) {
  if (window && !Find(window)) {
    Fail(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  const HWND old = M().focus;
  // A disabled control cannot receive the keyboard focus (EnableWindow).
  for (Window* w = Find(window); w; w = Find(w->parent))
    if (w->style & WS_DISABLED) return nullptr;
  if (window && Root(window) != M().active && !Activate(Root(window))) return nullptr;
  SetFocusTo(window);
  return old;
}
HWND GetFocus() { return M().focus; }
HWND SetActiveWindow(HWND window) {
  const HWND old = M().active;
  return Activate(window) ? old : nullptr;
}
HWND GetActiveWindow() { return M().active; }
// The test's process is the foreground one, so it may take the foreground.
BOOL SetForegroundWindow(HWND window) { return Find(window) && Activate(window); }
HWND GetForegroundWindow() { return M().foreground; }

HWND GetParent(HWND window) {
  Window* w = Find(window);
  if (!w) return nullptr;
  return w->parent ? w->parent : w->owner;  // a top-level window's owner (GetParent)
}

HWND GetWindow(HWND window, UINT relation) {
  Window* w = Find(window);
  if (!w) return nullptr;
  if (relation == GW_OWNER) return w->parent ? nullptr : w->owner;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  const auto& list = Siblings(*w);
  const auto at = std::find(list.begin(), list.end(), window);
  switch (relation) {
    case GW_HWNDFIRST: return list.front();
    case GW_HWNDLAST: return list.back();
    case GW_HWNDNEXT: return at + 1 < list.end() ? *(at + 1) : nullptr;
    case GW_HWNDPREV: return at > list.begin() ? *(at - 1) : nullptr;
  }
  return nullptr;
}

HWND GetAncestor(HWND window, UINT flags) {
  Window* w = Find(window);
  if (!w) return nullptr;
  if (flags == GA_PARENT) return w->parent;
  HWND root = Root(window);
  if (flags == GA_ROOTOWNER)
    while (Find(root)->owner) root = Find(root)->owner;
  return root;
}

BOOL IsChild(HWND parent, HWND window) {
  Window* w = Find(window);
  return w && w->parent && Within(w->parent, parent);
}

HWND GetDlgItem(HWND dialog, int id) { return ChildWithId(dialog, id); }
int GetDlgCtrlID(HWND control) { return Find(control) ? static_cast<int>(Find(control)->id) : 0; }

// The next (or previous) visible, enabled control with WS_TABSTOP in the
// z-order, which is the tab order, wrapping round (GetNextDlgTabItem).
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  Window* d = Find(dialog);
  if (!d) return nullptr;
  std::vector<HWND> stops;
  for (HWND child : d->children) {
    Window* c = Find(child);
    if ((c->style & WS_TABSTOP) && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED)) stops.push_back(child);
  }
  if (stops.empty()) return nullptr;
  if (previous) std::reverse(stops.begin(), stops.end());
  const auto at = std::find(stops.begin(), stops.end(), control);
  if (at == stops.end()) return stops.front();
  return at + 1 == stops.end() ? stops.front() : *(at + 1);
}

// The group of `control`, in z-order, which is the order the controls were
// made in: from the one with WS_GROUP at or before it up to the next one
// with WS_GROUP, round the end of the list; a dialog with none is one group.
// The next (or previous) control of the group that is visible and enabled,
// round the group, else `control` itself; a null `control` starts from the
// first (or last) control (GetNextDlgGroupItem; WS_GROUP).
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  Window* d = Find(dialog);
  if (!d || d->children.empty()) return nullptr;
  const std::vector<HWND>& all = d->children;
  const std::size_t n = all.size();
  const auto found = std::find(all.begin(), all.end(), control);
  std::size_t at = found != all.end() ? static_cast<std::size_t>(found - all.begin()) : previous ? n - 1 : 0;
  const auto starts = [&](std::size_t i) { return (Find(all[i])->style & WS_GROUP) != 0; };
  std::size_t first = at;
  for (std::size_t k = 0; k < n && !starts(first); ++k) first = (first + n - 1) % n;
  std::vector<HWND> group{all[first]};
  for (std::size_t i = (first + 1) % n; i != first && !starts(i); i = (i + 1) % n) group.push_back(all[i]);
  at = static_cast<std::size_t>(std::find(group.begin(), group.end(), all[at]) - group.begin());
  for (std::size_t k = 1; k < group.size(); ++k) {
    const HWND candidate = group[(at + (previous ? group.size() - k : k)) % group.size()];
    if ((Find(candidate)->style & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE) return candidate;
  }
  return group[at];
}

// Dialog units from the dialog's font: the stand-in's base units are 6 by
// 13 pixels at 96 DPI, x * 6 / 4 and y * 13 / 8 (MapDialogRect).
BOOL MapDialogRect(HWND dialog, RECT* rect) {
  Window* d = Find(dialog);
  if (!d) return FALSE;
  const int dpi = StandinGetDpiForWindow(dialog);
  const auto x = [dpi](LONG v) { return static_cast<LONG>(Scale(v * 6 / 4, dpi)); };
  const auto y = [dpi](LONG v) { return static_cast<LONG>(Scale(v * 13 / 8, dpi)); };
  *rect = {x(rect->left), y(rect->top), x(rect->right), y(rect->bottom)};
  return TRUE;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Deliver(window, message, wParam, lParam);
}
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window && !Find(window)) {
    Fail(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  Post(window, message, wParam, lParam, M().modifiers);
  return TRUE;
}

BOOL GetMessageW(MSG* message, HWND, UINT, UINT) {
  if (!NextMessage(*message)) return -1;
  return message->message != WM_QUIT;
}

// WM_KEYDOWN of a character key posts WM_CHAR, WM_SYSKEYDOWN a WM_SYSCHAR
// (TranslateMessage).
BOOL TranslateMessage(const MSG* message) {
  if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN) return FALSE;
  const WPARAM vk = message->wParam;
  WPARAM c = 0;
  if (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB || vk == VK_SPACE || vk == VK_BACK) c = vk;
  if (vk >= 'A' && vk <= 'Z') c = (M().modifiers & Ctrl) ? vk - 'A' + 1 : vk - 'A' + 'a';
  if (!c) return FALSE;
  Post(message->hwnd, message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, c, message->lParam, M().modifiers);
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* message) {
  if (!Find(message->hwnd)) return 0;
  const LRESULT result = Deliver(message->hwnd, message->message, message->wParam, message->lParam);
  // A WM_PAINT that left the window invalid would come again at once.
  if (message->message == WM_PAINT && Find(message->hwnd)) Find(message->hwnd)->invalid = false;
  return result;
}

// Messages for the dialog and its controls: Tab moves among the tab stops
// (WM_NEXTDLGCTL), the arrow keys within the focused control's group
// (GetNextDlgGroupItem; IsDialogMessage: "the DOWN ARROW key ... selects the
// next control in a group"), Enter presses the focused push button, the
// default while it has the focus (WM_GETDLGCODE: DLGC_DEFPUSHBUTTON,
// DLGC_UNDEFPUSHBUTTON), else the button DM_GETDEFID names (else IDOK),
// Esc sends IDCANCEL, each as WM_COMMAND with BN_CLICKED, unless the control
// asks for the key (WM_GETDLGCODE); the rest it translates and dispatches
// itself (IsDialogMessageW).
BOOL IsDialogMessageW(HWND dialog, MSG* message) {
  if (!Find(dialog) || !(message->hwnd == dialog || IsChild(dialog, message->hwnd))) return FALSE;
  if (message->message == WM_KEYDOWN) {
    const LRESULT code = Deliver(message->hwnd, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message));
    if (!(code & DLGC_WANTALLKEYS)) {
      switch (message->wParam) {
        case VK_TAB:
          if (!(code & DLGC_WANTTAB)) {
            if (const HWND next = GetNextDlgTabItem(dialog, GetFocus(), (M().modifiers & Shift) != 0))
              Deliver(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
            return TRUE;
          }
          break;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
          if (!(code & DLGC_WANTARROWS)) {
            const bool back = message->wParam == VK_LEFT || message->wParam == VK_UP;
            const HWND next = GetNextDlgGroupItem(dialog, GetFocus(), back);
            if (next && next != GetFocus()) Deliver(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
            return TRUE;
          }
          break;
        case VK_RETURN: {
          if (message->hwnd != dialog && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
            const HWND button = message->hwnd;
            if (!IsWindowEnabled(button)) return TRUE;
            Deliver(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
            return TRUE;
          }
          const LRESULT def = Deliver(dialog, DM_GETDEFID, 0, 0);
          const int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
          const HWND control = GetDlgItem(dialog, id);
          if (control && !IsWindowEnabled(control)) return TRUE;
          Deliver(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
          return TRUE;
        }
        case VK_ESCAPE: {
          const HWND control = GetDlgItem(dialog, IDCANCEL);
          if (control && !IsWindowEnabled(control)) return TRUE;
          Deliver(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(control));
          return TRUE;
        }
      }
    }
  }
  TranslateMessage(message);
  DispatchMessageW(message);
  return TRUE;
}

// DefWindowProc's documented defaults for what the layer relies on.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(window);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE:
      return TRUE;
    case WM_SETTEXT:
      w->text = Copy(reinterpret_cast<LPCWSTR>(lParam));
      if (!w->parent && w->menu) ++M().menuBarDraws;
      Invalidate(window, true, false);
      return TRUE;
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_GETTEXT:
      return GetWindowTextW(window, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    case WM_SETICON: {  // returns the old icon; the window does not own them
      HICON& slot = w->icons[wParam == ICON_BIG];
      return reinterpret_cast<LRESULT>(std::exchange(slot, reinterpret_cast<HICON>(lParam)));
    }
    case WM_CLOSE:  // DefWindowProc destroys the window
      DestroyWindow(window);
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: return Deliver(window, WM_CLOSE, 0, 0);
        case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(window, SW_MAXIMIZE); return 0;
        case SC_RESTORE: ShowWindow(window, SW_RESTORE); return 0;
        case SC_KEYMENU: MenuLoop(window); return 0;
      }
      return 0;
    case WM_SYSKEYDOWN:  // Alt+F4 is the close box's command
      if (wParam == VK_F4 && (M().modifiers & Alt)) Deliver(Root(window), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSKEYUP:  // F10, or Alt alone, enters the menu bar
      if (wParam == VK_F10 || wParam == VK_MENU) Deliver(Root(window), WM_SYSCOMMAND, SC_KEYMENU, 0);
      return 0;
    case WM_ACTIVATE:  // the window being activated takes the focus, unless minimized
      if (LOWORD(wParam) != WA_INACTIVE && !w->minimized) SetFocus(window);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      const RECT client = ClientOf(*w);
      if (!(pos->flags & SWP_NOSIZE) || (pos->flags & SWP_SHOWWINDOW))
        Deliver(window, WM_SIZE, w->minimized ? SIZE_MINIMIZED : w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                MAKELPARAM(client.right, client.bottom));
      if (Find(window) && !(pos->flags & SWP_NOMOVE)) Deliver(window, WM_MOVE, 0, MAKELPARAM(w->rect.left, w->rect.top));
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:  // the system's colours
      SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(message == WM_CTLCOLORBTN ? COLOR_BTNTEXT : COLOR_WINDOWTEXT));
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(SystemBrush(COLOR_BTNFACE));
    case WM_NCACTIVATE:
      return TRUE;
  }
  return 0;
}

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DialogDefaults(dialog, message, wParam, lParam);
}

// The state of a key as of the message last taken from the queue
// (GetKeyState): negative while down.
SHORT GetKeyState(int key) {
  const int held = M().modifiers;
  const bool down = (key == VK_CONTROL && (held & Ctrl)) || (key == VK_MENU && (held & Alt)) ||
                    (key == VK_SHIFT && (held & Shift));
  return down ? static_cast<SHORT>(0x8000) : 0;
}

BOOL RedrawWindow(HWND window, const RECT*, void*, UINT flags) {
  if (!Find(window)) return FALSE;
  if (flags & RDW_INVALIDATE) Invalidate(window, flags & RDW_ERASE, flags & RDW_ALLCHILDREN);
  return TRUE;
}
BOOL InvalidateRect(HWND window, const RECT*, BOOL erase) {
  Invalidate(window, erase, false);
  return TRUE;
}
BOOL UpdateWindow(HWND window) {
  Window* w = Find(window);
  if (w && w->invalid && Visible(window)) {
    const MSG paint{window, WM_PAINT, 0, 0, 0, {}};
    DispatchMessageW(&paint);
  }
  return TRUE;
}

// BeginPaint sends WM_ERASEBKGND when the update region was marked for
// erasing, and validates it (BeginPaint).
HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  Window* w = Find(window);
  if (!w) return nullptr;
  const HDC dc = NewHandle<HDC>();
  M().dcs[dc] = Dc{window};
  const bool erase = w->erase;
  w->invalid = w->erase = false;
  *paint = PAINTSTRUCT{dc, FALSE, ClientOf(*w), FALSE, FALSE, {}};
  if (erase) paint->fErase = !Deliver(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  return dc;
}
BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  M().dcs.erase(paint->hdc);
  return TRUE;
}
HDC GetDC(HWND window) {
  const HDC dc = NewHandle<HDC>();
  M().dcs[dc] = Dc{window};
  return dc;
}
int ReleaseDC(HWND, HDC dc) { return M().dcs.erase(dc) ? 1 : 0; }

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  bool transparent = false;
  const COLORREF colour = BrushColour(brush, &transparent);
  if (!transparent) M().painted.push_back({Painted::Fill, M().dcs[dc].window, u"", colour, colour, *rect, 0});
  return 1;
}

DWORD GetSysColor(int index) { return index >= 0 && index < 31 ? M().config.colours[static_cast<std::size_t>(index)] : 0; }
HBRUSH GetSysColorBrush(int index) { return SystemBrush(index); }

// uiParam and cbSize must both be the structure's size
// (SystemParametersInfoW: SPI_GETHIGHCONTRAST, SPI_GETNONCLIENTMETRICS).
BOOL SystemParametersInfoW(UINT action, UINT param, PVOID data, UINT) {
  static char16_t scheme[] = u"High Contrast Black";
  switch (action) {
    case SPI_GETHIGHCONTRAST: {
      auto* contrast = static_cast<HIGHCONTRASTW*>(data);
      if (param != sizeof(HIGHCONTRASTW) || contrast->cbSize != sizeof(HIGHCONTRASTW)) return FALSE;
      contrast->dwFlags = 0x2 | (M().config.highContrast ? HCF_HIGHCONTRASTON : 0);  // HCF_AVAILABLE
      contrast->lpszDefaultScheme = scheme;
      return TRUE;
    }
    case SPI_GETNONCLIENTMETRICS: {
      auto* metrics = static_cast<NONCLIENTMETRICSW*>(data);
      if (param != sizeof(NONCLIENTMETRICSW) || metrics->cbSize != sizeof(NONCLIENTMETRICSW)) return FALSE;
      LOGFONTW font{};
      font.lfHeight = -Scale(12, M().config.systemDpi);
      font.lfWeight = FW_NORMAL;
      std::copy_n(M().config.messageFont.begin(), std::min<std::size_t>(M().config.messageFont.size(), LF_FACESIZE - 1),
                  font.lfFaceName);
      metrics->lfCaptionFont = metrics->lfSmCaptionFont = metrics->lfMenuFont = metrics->lfStatusFont =
          metrics->lfMessageFont = font;
      metrics->iCaptionHeight = Scale(22, M().config.systemDpi);
      metrics->iMenuHeight = Scale(19, M().config.systemDpi);
      return TRUE;
    }
    case SPI_GETWORKAREA:
      *static_cast<RECT*>(data) = M().config.work;
      return TRUE;
  }
  return FALSE;
}

int GetSystemMetrics(int index) {
  const int dpi = M().config.systemDpi;
  switch (index) {
    case SM_CXSCREEN: return M().config.monitor.right - M().config.monitor.left;
    case SM_CYSCREEN: return M().config.monitor.bottom - M().config.monitor.top;
    case SM_CYCAPTION: return Scale(23, dpi);
    case SM_CYMENU: return Scale(20, dpi);
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return Scale(3, dpi);
    case SM_CXICON:
    case SM_CYICON: return Scale(32, dpi);
    case SM_CXSMICON:
    case SM_CYSMICON: return Scale(16, dpi);
  }
  return 0;
}

// At the system's DPI, as for a window that is not per-monitor aware
// (AdjustWindowRectEx; AdjustWindowRectExForDpi for the window's DPI).
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  return StandinAdjustWindowRectExForDpi(rect, style, menu, exStyle, static_cast<UINT>(M().config.systemDpi));
}

HMONITOR MonitorFromRect(const RECT*, DWORD) { return reinterpret_cast<HMONITOR>(std::uintptr_t{1}); }
HMONITOR MonitorFromWindow(HWND, DWORD) { return reinterpret_cast<HMONITOR>(std::uintptr_t{1}); }
BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info) {
  if (monitor != reinterpret_cast<HMONITOR>(std::uintptr_t{1}) || info->cbSize < sizeof(MONITORINFO)) return FALSE;
  info->rcMonitor = M().config.monitor;
  info->rcWork = M().config.work;
  info->dwFlags = 1;  // MONITORINFOF_PRIMARY
  return TRUE;
}

HMENU CreateMenu() {
  const HMENU menu = NewHandle<HMENU>();
  M().menus[menu];
  return menu;
}
BOOL DestroyMenu(HMENU menu) {
  if (!M().menus.erase(menu)) {
    ++M().badReleases;
    return FALSE;
  }
  return TRUE;
}
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
  const auto found = M().menus.find(menu);
  if (found == M().menus.end()) return FALSE;
  found->second.items.push_back({id, flags, Copy(text)});
  return TRUE;
}
BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
  const auto found = M().menus.find(menu);
  if (found == M().menus.end()) return FALSE;
  auto& items = found->second.items;
  const auto item = (flags & MF_BYPOSITION) ? (position < items.size() ? items.begin() + position : items.end())
                                            : std::find_if(items.begin(), items.end(), [&](const MenuItem& i) { return i.id == position; });
  if (item == items.end()) return FALSE;
  *item = {id, flags & ~static_cast<UINT>(MF_BYPOSITION), Copy(text)};
  return TRUE;
}
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  const auto found = M().menus.find(menu);
  if (found == M().menus.end()) return FALSE;
  auto& items = found->second.items;
  const auto item = (flags & MF_BYPOSITION) ? (position < items.size() ? items.begin() + position : items.end())
                                            : std::find_if(items.begin(), items.end(), [&](const MenuItem& i) { return i.id == position; });
  if (item == items.end()) return FALSE;
  items.erase(item);
  return TRUE;
}
// The window's own copy of the system menu, made at the first call with
// the standard commands; it goes with the window (GetSystemMenu).
HMENU GetSystemMenu(HWND window, BOOL revert) {
  Window* w = Find(window);
  if (!w || revert) return nullptr;
  if (!w->systemMenu) {
    w->systemMenu = NewHandle<HMENU>();
    M().menus[w->systemMenu].items = {{SC_RESTORE, 0, u"&Restore"}, {SC_MOVE, 0, u"&Move"},      {SC_SIZE, 0, u"&Size"},
                                      {SC_MINIMIZE, 0, u"Mi&nimize"}, {SC_MAXIMIZE, 0, u"Ma&ximize"}, {SC_CLOSE, 0, u"&Close"}};
  }
  return w->systemMenu;
}
HMENU GetMenu(HWND window) { return Find(window) && !Find(window)->parent ? Find(window)->menu : nullptr; }
// A top-level window's menu bar, which goes with the window from then on;
// a child window has none (SetMenu). The frame changes with it.
BOOL SetMenu(HWND window, HMENU menu) {
  Window* w = Find(window);
  if (!w || w->parent || (menu && !M().menus.count(menu))) {
    Fail(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (M().config.setMenuFails) {
    Fail(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  w->menu = menu;
  return TRUE;
}
BOOL DrawMenuBar(HWND window) {
  if (!GetMenu(window)) return FALSE;
  ++M().menuBarDraws;
  return TRUE;
}

// The system copies the bitmaps: the caller still owns and deletes them
// (CreateIconIndirect).
HICON CreateIconIndirect(ICONINFO* info) {
  const auto mask = M().gdi.find(info->hbmMask);
  if (mask == M().gdi.end()) return nullptr;
  const auto colour = M().gdi.find(info->hbmColor);
  const HICON icon = NewHandle<HICON>();
  M().icons[icon] = colour != M().gdi.end() ? IconObject{colour->second.width, colour->second.height}
                                            : IconObject{mask->second.width, mask->second.height / 2};
  return icon;
}
BOOL DestroyIcon(HICON icon) {
  if (!M().icons.erase(icon)) {
    ++M().badReleases;
    return FALSE;
  }
  return TRUE;
}

// A box with an owner disables it while it shows and enables it again as
// it closes (MB_APPLMODAL: the user must answer before going on in the
// owner); it is the foreground window with MB_SETFOREGROUND or over the
// active window; MB_TOPMOST and MB_SYSTEMMODAL give it WS_EX_TOPMOST
// (MessageBoxW). With MB_TASKMODAL and no owner, every top-level window of
// the thread is disabled while it shows (MB_TASKMODAL: "all the top-level
// windows belonging to the current thread are disabled if the hWnd
// parameter is NULL"), and those it disabled are enabled again as it
// closes. It answers OK.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  Box box{owner, Copy(text), Copy(caption), type, false, false, false};
  const bool ownerVisible = owner && Visible(owner);
  box.foreground = (type & MB_SETFOREGROUND) || (ownerVisible && M().active == owner);
  box.topmost = type & (MB_SYSTEMMODAL | MB_TOPMOST);
  const bool disable = owner && IsWindowEnabled(owner);
  if (disable) EnableWindow(owner, FALSE);
  std::vector<HWND> disabled;
  if (!owner && (type & MB_TASKMODAL))
    for (HWND window : std::vector<HWND>(M().topLevel))
      if (IsWindowEnabled(window)) EnableWindow(window, FALSE), disabled.push_back(window);
  box.ownerEnabled = owner && IsWindowEnabled(owner);
  for (HWND window : M().topLevel)
    if (IsWindowEnabled(window)) box.enabledTopLevel.push_back(window);
  M().boxes.push_back(box);
  for (HWND window : disabled)
    if (Find(window)) EnableWindow(window, TRUE);
  if (disable && Find(owner)) {
    EnableWindow(owner, TRUE);
    if (ownerVisible) Activate(owner);
  }
  return IDOK;
}

// Another program may hold the clipboard open for a moment (OpenClipboard);
// EmptyClipboard makes the opener the owner, without which SetClipboardData
// fails; the data then belong to the clipboard (SetClipboardData).
BOOL OpenClipboard(HWND owner) {
  if (M().config.clipboardBusy > 0) {
    --M().config.clipboardBusy;
    Fail(5);
    return FALSE;
  }
  if (M().clipboardOpen) return FALSE;
  M().clipboardOpen = true;
  M().clipboardOpener = owner;
  M().clipboardOwned = false;
  return TRUE;
}
BOOL EmptyClipboard() {
  if (!M().clipboardOpen) {
    Fail(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  for (const auto& [format, memory] : M().clipboard) M().blocks.erase(memory);
  M().clipboard.clear();
  M().clipboardOwned = M().clipboardOpener != nullptr;
  return TRUE;
}
HANDLE SetClipboardData(UINT format, HANDLE memory) {
  if (!M().clipboardOpen || !M().clipboardOwned) {
    Fail(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  const auto block = M().blocks.find(memory);
  if (block == M().blocks.end() || !(block->second.flags & GMEM_MOVEABLE)) return nullptr;
  block->second.clipboard = true;
  M().clipboard[format] = memory;
  return memory;
}
BOOL CloseClipboard() {
  if (!M().clipboardOpen) return FALSE;
  M().clipboardOpen = false;
  return TRUE;
}

// ================================================================ comctl32

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  return init && init->dwSize == sizeof(INITCOMMONCONTROLSEX);
}

// Subclasses are told apart by procedure and id; the newest is called
// first, and DefSubclassProc passes to the next one (SetWindowSubclass).
BOOL SetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data) {
  Window* w = Find(window);
  if (!w || M().config.subclassFails) return FALSE;  // FALSE: not installed (SetWindowSubclass)
  for (Subclass& s : w->subclasses)
    if (s.proc == proc && s.id == id) {
      s.data = data;
      return TRUE;
    }
  w->subclasses.push_back({proc, id, data});
  return TRUE;
}
BOOL RemoveWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id) {
  Window* w = Find(window);
  if (!w) return FALSE;
  const auto found = std::find_if(w->subclasses.begin(), w->subclasses.end(),
                                  [&](const Subclass& s) { return s.proc == proc && s.id == id; });
  if (found == w->subclasses.end()) return FALSE;
  const auto index = static_cast<std::size_t>(found - w->subclasses.begin());
  w->subclasses.erase(found);
  // A call in progress below the removed one goes on to the same next one.
  for (auto& [h, below] : chain)
    if (h == window && below > index) --below;
  return TRUE;
}
BOOL GetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR* data) {
  Window* w = Find(window);
  if (!w) return FALSE;
  for (const Subclass& s : w->subclasses)
    if (s.proc == proc && s.id == id) {
      if (data) *data = s.data;
      return TRUE;
    }
  return FALSE;
}
LRESULT DefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (it->first == window) return CallFrom(window, it->second, message, wParam, lParam);
  return Find(window) ? ClassProc(window, message, wParam, lParam) : 0;
}
