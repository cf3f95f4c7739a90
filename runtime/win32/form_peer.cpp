// The Windows form peer: a loaded form as a native dialog window with
// standard controls, drawn from the forms engine's render plan at the
// window's DPI and contrast, with the keyboard, focus and modality the engine
// decides.
#include "win32.h"  // first: the Windows headers

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "display.h"
#include "form_peer.h"
#include "rt/error.h"
#include "rt/keys.h"
#include "rt/layout.h"
#include "rt/platform.h"

#ifndef WM_GETDPISCALEDSIZE
#define WM_GETDPISCALEDSIZE 0x02E4
#endif

namespace rt::win32 {
namespace {

constexpr int kFirstControlId = 100;  // a control's id is this plus its slot; menu entries too
constexpr UINT kShowAgain = WM_APP;   // posted by a minimized form that comes back
constexpr UINT_PTR kSubclassId = 1;

// The dialog procedure of a form's window: the peer's subclass handles what
// it handles first, and this leaves the rest to DefDlgProc's defaults.
INT_PTR CALLBACK DefaultsOnly(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The form's window, one of its controls or its menu bar could not be made.
[[noreturn]] void CannotCreate() { throw Error(ErrorKind::OutOfMemory, "cannot create a window"); }

// Raises rt::Error when a window could not be created.
HWND Created(HWND window) {
  if (!window) CannotCreate();
  return window;
}

// A form's window, detached from its peer before it goes (DestroyDetached,
// below): what the window sends while it is destroyed is not the form's.
void DestroyDetached(HWND window);
using FormWindow = Owned<HWND, &DestroyDetached>;

// The runtime's key for a virtual-key code, one line a key the engine tells
// apart; letters' codes are their upper-case ASCII codes.
Key KeyOf(WPARAM vk) {
  static constexpr struct {
    WPARAM vk;
    Key key;
  } kKeys[] = {
      {VK_RETURN, Key::Enter},
      {VK_ESCAPE, Key::Escape},
      {VK_SPACE, Key::Space},
      {VK_DOWN, Key::Down},
      {VK_LEFT, Key::Left},
      {VK_RIGHT, Key::Right},
      {VK_F10, Key::F10},
      {VK_MENU, Key::Alt},  // either Alt key
      {'C', Key::C},
      {VK_INSERT, Key::Insert},
  };
  for (const auto& k : kKeys)
    if (k.vk == vk) return k.key;
  return Key::Other;
}

// The boundary between Windows and the program, around everything that
// Windows calls or that the loop runs before Windows takes a message: an
// error that event code raises stops here, since it cannot unwind through
// user32's frames.
template <class F>
auto Guarded(F&& run) noexcept -> decltype(run()) {
  try {
    return run();
  } catch (...) {
    EndOnEscapedError();
  }
}

// Buttons, frames and menu entries take an '&' as the mark of a shortcut
// key; doubled, it shows as it stands.
WideString Literal(const Text& caption) { return Wide(LiteralCaption(caption, u"&")); }

// Where the system puts a new overlapped window, the only kind it places
// itself (CreateWindowEx's CW_USEDEFAULT); a dialog template cannot ask for it.
POINT DefaultPosition() {
  RECT at{};
  if (const Window probe{CreateWindowExW(0, TEXT("STATIC"), TEXT(""), WS_OVERLAPPED, CW_USEDEFAULT, CW_USEDEFAULT, 0,
                                         0, nullptr, nullptr, Instance(), nullptr)})
    GetWindowRect(probe.get(), &at);
  return {at.left, at.top};
}

// The form's menu bar, an entry a menu control; none without one.
Menu MenuBar(const FormDesign& design) {
  Menu menu;
  for (std::size_t i = 0; i < design.controls.size(); ++i) {
    if (design.controls[i].kind != ControlKind::Menu) continue;
    if (!menu) menu.reset(CreateMenu());
    if (!menu || !AppendMenuW(menu.get(), MF_STRING, static_cast<UINT_PTR>(kFirstControlId + i), TEXT("")))
      CannotCreate();
  }
  return menu;
}

class Win32FormPeer final : public FormPeer {
 public:
  explicit Win32FormPeer(Form& form);
  ~Win32FormPeer() override;

  void SetCaption(const Text& caption) override { SetWindowTextW(window(), Wide(caption).c_str()); }
  void SetControlCaption(std::size_t slot, const Text& caption) override;
  void Show(ShowMode mode, FormPeer* owner) override;
  void SetEnabled(bool enabled) override;
  void Activate() override;

  HWND window() const { return window_.get(); }
  // A key message for the form, handed to the engine and its outcome
  // applied; true when the key goes no further.
  bool OnKey(const MSG& message);

 private:
  friend void DestroyDetached(HWND window);
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR peer);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  DWORD Style() const;
  DWORD ExStyle() const { return design_.borderStyle == BorderStyle::FixedDialog ? WS_EX_DLGMODALFRAME : 0; }
  void Copy();
  void CreateControls();
  void Stack();
  void Place();
  void Relayout(int dpi, const POINT* corner);
  POINT Position(const RECT& frame) const;
  void SetIcons();
  RECT Frame(const FormLayout& layout) const;
  std::optional<std::size_t> SlotOf(HWND control) const;
  void Focus(std::optional<std::size_t> slot);
  void OnActivate(WPARAM state);
  void OnCommand(int id, int code);
  LRESULT OnControlColour(HDC dc, HWND control);
  HBRUSH Background() const { return GetSysColorBrush(SystemColourIndex(layout_.background)); }
  void Paint();

  Form& form_;
  const FormDesign& design_;
  FormLayout layout_;
  // The controls' fonts and icons outlive the window, declared after them and
  // so destroyed first.
  std::vector<Font> fonts_;  // by slot
  Icon bigIcon_, smallIcon_, pictureIcon_;
  FormWindow window_;           // null once destroyed from outside
  HMENU menu_ = nullptr;        // the window's menu bar, which goes with it
  std::vector<HWND> controls_;  // by slot, null for lines and menus; child windows, they go with the window
};

// No WS_CLIPCHILDREN, as dialogs: the form's background then lies under
// what a group box and a transparent label leave unpainted.
DWORD Win32FormPeer::Style() const {
  switch (design_.borderStyle) {
    case BorderStyle::NoBorder: return WS_POPUP;
    case BorderStyle::FixedDialog:
    case BorderStyle::FixedSingle: return WS_POPUP | WS_CAPTION | WS_SYSMENU;
    case BorderStyle::Sizable: return WS_OVERLAPPEDWINDOW;
  }
  return WS_POPUP;
}

// The window is of the system's dialog class (#32770), so assistive
// technology sees a dialog and reads its texts when it appears. The class's
// own procedure, DefDlgProc, handles what the peer leaves to it; the peer
// takes the messages first through a comctl32 subclass.
Win32FormPeer::Win32FormPeer(Form& form) : form_(form), design_(form.Design()) {
  static const bool initialised = [] {
    INITCOMMONCONTROLSEX common{sizeof common, ICC_STANDARD_CLASSES};
    return InitCommonControlsEx(&common) != FALSE;
  }();
  (void)initialised;

  // Every handle is owned from the moment it exists, so an error from here
  // on leaves nothing behind: the window goes with its controls and its menu
  // bar, and a menu no window took goes on its own.
  Menu menu = MenuBar(design_);
  // Through the dialog manager, from a template (DLGTEMPLATE, DWORD-aligned)
  // of the window alone: its styles, no items, no menu, the system's dialog
  // class and no title. The controls come once it exists, the place and size
  // once the plan is made. A form without a taskbar button is owned by the
  // hidden window.
  const DWORD style = Style(), exStyle = ExStyle();
  alignas(4) const WORD dialog[] = {LOWORD(style), HIWORD(style), LOWORD(exStyle), HIWORD(exStyle), /*cdit*/ 0,
                                    /*x, y, cx, cy*/ 0, 0, 0, 0, /*menu*/ 0, /*class*/ 0, /*title*/ 0};
  window_.reset(Created(CreateDialogIndirectParamW(Instance(), reinterpret_cast<LPCDLGTEMPLATEW>(dialog),
                                                   design_.showInTaskbar ? nullptr : HiddenOwner(), &DefaultsOnly, 0)));
  if (menu) {
    if (!SetMenu(window(), menu.get())) CannotCreate();
    // The window's now: DestroyWindow "also destroys the window's menu", so
    // it must not be destroyed again (rt::win32::Menu).
    menu_ = menu.release();
  }
  const auto peer = reinterpret_cast<DWORD_PTR>(this);
  if (!SetWindowSubclass(window(), &Win32FormPeer::WindowProc, kSubclassId, peer)) CannotCreate();
  // Both styles exactly as the frame is computed with, whatever creation
  // made of them: the dialog manager does not use a template's extended
  // style (DLGTEMPLATE). SWP_FRAMECHANGED below applies them.
  SetWindowLongPtrW(window(), GWL_STYLE, static_cast<LONG_PTR>(style));
  SetWindowLongPtrW(window(), GWL_EXSTYLE, static_cast<LONG_PTR>(exStyle));
  // The dialog manager's own scaling on a DPI change left out (Windows 10
  // 1703 on): the plan lays the form out at every DPI, and the peer
  // answers WM_GETDPISCALEDSIZE and WM_DPICHANGED itself.
  using DpiChangeBehavior = BOOL(WINAPI*)(HWND, int, int);
  constexpr int kDisableAll = 1;  // DDC_DISABLE_ALL
  if (const auto behave = SystemFunction<DpiChangeBehavior>(TEXT("user32.dll"), "SetDialogDpiChangeBehavior"))
    behave(window(), kDisableAll, kDisableAll);
  if (style & WS_SYSMENU) {
    const HMENU system = GetSystemMenu(window(), FALSE);  // the window's copy, which goes with it
    for (UINT command : {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE}) DeleteMenu(system, command, MF_BYCOMMAND);
  }
  CreateControls();
  layout_ = LayoutAt(design_, DpiOf(window()), HighContrastOn());
  Stack();
  Place();
  // The default button, as the dialog manager keeps and draws it: Enter's
  // button while the focus is on no push button.
  if (const auto button = ButtonForKey(design_, Key::Enter, std::nullopt))
    SendMessageW(window(), DM_SETDEFID, static_cast<WPARAM>(kFirstControlId + *button), 0);
  const RECT frame = Frame(layout_);  // left and top are the border's, negative
  const POINT at = design_.startUpPosition == StartUpPosition::Manual ? Position(frame) : DefaultPosition();
  SetWindowPos(window(), nullptr, at.x, at.y, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

Win32FormPeer::~Win32FormPeer() = default;  // the window goes first, with the controls that use the fonts and icons

// The stored position of the window's frame, moved by the least distance
// that fits it into the work area of the monitor it lands on.
POINT Win32FormPeer::Position(const RECT& frame) const {
  const RECT stored{layout_.origin.x + frame.left, layout_.origin.y + frame.top, layout_.origin.x + frame.right,
                    layout_.origin.y + frame.bottom};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromRect(&stored, MONITOR_DEFAULTTONEAREST), &monitor)) return {stored.left, stored.top};
  const RECT& work = monitor.rcWork;
  const Point at = FitIntoWorkArea({stored.left, stored.top, stored.right - stored.left, stored.bottom - stored.top},
                                   {work.left, work.top, work.right - work.left, work.bottom - work.top});
  return {at.x, at.y};
}

// Every control is a child of the form's window, a group box a sibling of
// what it holds, as in a dialog: the plan places each on the form from the
// frame the core has checked its container names (rt/design.h).
void Win32FormPeer::CreateControls() {
  controls_.assign(design_.controls.size(), nullptr);
  for (std::size_t i = 0; i < design_.controls.size(); ++i) {
    const ControlDesign& c = design_.controls[i];
    const WCHAR* windowClass = TEXT("STATIC");
    // Each control a group of its own: the arrow keys, which move the focus
    // within a group, never take it off a button onto a label or a frame.
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_GROUP | (c.visible ? WS_VISIBLE : 0);
    switch (c.kind) {
      case ControlKind::CommandButton:
        windowClass = TEXT("BUTTON");
        style |= WS_TABSTOP | (c.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        break;
      case ControlKind::Frame:
        windowClass = TEXT("BUTTON");
        style |= BS_GROUPBOX;
        break;
      case ControlKind::Label:
        style |= SS_NOPREFIX | (c.alignment == Alignment::RightJustify ? SS_RIGHT
                                : c.alignment == Alignment::Center     ? SS_CENTER
                                                                       : SS_LEFT);
        break;
      case ControlKind::PictureBox:
        style |= SS_ICON | SS_REALSIZEIMAGE;
        break;
      case ControlKind::Line:
      case ControlKind::Menu:
        continue;  // lines are painted by the form; menus are in the menu bar
    }
    controls_[i] = Created(CreateWindowExW(0, windowClass, TEXT(""), style, 0, 0, 0, 0, window(),
                                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + i)),
                                           Instance(), nullptr));
  }
}

// The plan's stacking order, in one pass once every control exists: each
// control goes right below the one above it, the first to the top.
void Win32FormPeer::Stack() {
  HWND above = HWND_TOP;
  for (std::size_t slot : layout_.stacking) {
    if (!controls_[slot]) continue;
    SetWindowPos(controls_[slot], above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    above = controls_[slot];
  }
}

// The controls, their fonts and the icons at the layout's DPI. New fonts and
// icons replace the old ones only once no control uses those.
void Win32FormPeer::Place() {
  std::vector<Font> fonts(design_.controls.size());
  for (std::size_t i = 0; i < design_.controls.size(); ++i) {
    const ControlDesign& c = design_.controls[i];
    if (!controls_[i]) continue;
    const PixelRect& r = layout_.controls[i];
    MoveWindow(controls_[i], r.x, r.y, r.w, r.h, FALSE);
    fonts[i] = FontAt(layout_.fontPixels[i], c.font ? &*c.font : nullptr);
    SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(fonts[i].get()), FALSE);
  }
  fonts_ = std::move(fonts);
  SetIcons();
}

// The plan made again at `dpi` and applied: the controls, which keep
// brushes of their own, hear of a colour change too. The window takes the
// frame the plan and the system's metrics now give (the caption or menu font
// may have changed), at the top-left corner a DPI change suggests, or else
// where it is. Under per-monitor v2 the suggested size is that frame
// already (WM_GETDPISCALEDSIZE); under v1 it scales the caption, menu and
// borders, which keep the system's metrics, so it is not taken.
void Win32FormPeer::Relayout(int dpi, const POINT* corner) {
  layout_ = LayoutAt(design_, dpi, HighContrastOn());
  Place();
  for (HWND control : controls_)
    if (control) SendMessageW(control, WM_SYSCOLORCHANGE, 0, 0);
  const RECT frame = Frame(layout_);
  SetWindowPos(window(), nullptr, corner ? corner->x : 0, corner ? corner->y : 0, frame.right - frame.left,
               frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE | (corner ? 0 : SWP_NOMOVE));
  RedrawWindow(window(), nullptr, nullptr, RDW_ALLCHILDREN | RDW_INVALIDATE | RDW_ERASE);
}

void Win32FormPeer::SetIcons() {
  Icon picture;
  for (std::size_t i = 0; i < design_.controls.size(); ++i) {
    const ControlDesign& c = design_.controls[i];
    if (c.kind != ControlKind::PictureBox || !c.showsAppIcon) continue;
    if (!picture) picture = AppIcon(layout_.iconSize);
    SendMessageW(controls_[i], STM_SETICON, reinterpret_cast<WPARAM>(picture.get()), 0);
  }
  pictureIcon_ = std::move(picture);
  if (!design_.showsAppIcon) return;
  Icon big = AppIcon(layout_.iconSize);
  Icon small = AppIcon(layout_.smallIconSize);
  SendMessageW(window(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
  SendMessageW(window(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
  bigIcon_ = std::move(big);
  smallIcon_ = std::move(small);
}

// The window's rectangle around the layout's client area, from its corner.
RECT Win32FormPeer::Frame(const FormLayout& layout) const {
  RECT frame{0, 0, layout.clientWidth, layout.clientHeight};
  using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  const auto adjust =
      FrameFollowsDpi() ? SystemFunction<AdjustForDpi>(TEXT("user32.dll"), "AdjustWindowRectExForDpi") : nullptr;
  if (adjust)
    adjust(&frame, Style(), menu_ != nullptr, ExStyle(), static_cast<UINT>(layout.dpi));
  else
    AdjustWindowRectEx(&frame, Style(), menu_ != nullptr, ExStyle());
  return frame;
}

void Win32FormPeer::SetControlCaption(std::size_t slot, const Text& caption) {
  switch (design_.controls[slot].kind) {
    case ControlKind::Label:
      SetWindowTextW(controls_[slot], Wide(caption).c_str());
      break;
    case ControlKind::CommandButton:
    case ControlKind::Frame:
      SetWindowTextW(controls_[slot], Literal(caption).c_str());
      break;
    case ControlKind::Menu: {
      const auto id = static_cast<UINT_PTR>(kFirstControlId + slot);
      ModifyMenuW(menu_, static_cast<UINT>(id), MF_BYCOMMAND | MF_STRING, id, Literal(caption).c_str());
      DrawMenuBar(window());
      break;
    }
    default:
      break;
  }
}

void Win32FormPeer::Show(ShowMode, FormPeer* owner) {
  // Owned by the form it belongs to, it stays above that one, and a click on
  // the disabled owner brings it forward.
  if (owner)
    SetWindowLongPtrW(window(), GWLP_HWNDPARENT,
                      reinterpret_cast<LONG_PTR>(static_cast<Win32FormPeer*>(owner)->window()));
  ShowWindow(window(), SW_SHOWNORMAL);  // the activation sets the focus
  // The first window shown takes a launcher's show state instead; one that
  // hid it is undone for a form that would have no way back.
  if (!IsWindowVisible(window()) && form_.OnMinimized()) ShowWindow(window(), SW_SHOWNORMAL);
}

void Win32FormPeer::SetEnabled(bool enabled) {
  const auto focused = SlotOf(GetFocus());
  if (focused && !enabled) form_.OnFocus(*focused);  // disabling takes the focus away
  EnableWindow(window(), enabled);
}

void Win32FormPeer::Activate() {
  SetForegroundWindow(window());
  SetActiveWindow(window());
  Focus(form_.OnActivate());
}

std::optional<std::size_t> Win32FormPeer::SlotOf(HWND control) const {
  const auto found = std::find(controls_.begin(), controls_.end(), control);
  if (!control || found == controls_.end()) return std::nullopt;
  return static_cast<std::size_t>(found - controls_.begin());
}

// As the dialog manager moves the focus: a push button that takes it
// becomes the default one (BS_DEFPUSHBUTTON), the one DM_GETDEFID names, so
// Enter presses the focused button as rt::ButtonForKey decides; the previous
// default button loses that style.
// Sent even from WM_ACTIVATE and WM_SETFOCUS: the peer handles both, so no other focus change runs meanwhile.
void Win32FormPeer::Focus(std::optional<std::size_t> slot) {
  if (slot && controls_[*slot]) SendMessageW(window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(controls_[*slot]), TRUE);
}

void Win32FormPeer::Copy() {
  const Text text = form_.CopyText(u"\r\n");
  const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
  GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
  void* data = memory ? GlobalLock(memory.get()) : nullptr;
  if (!data) return;
  std::memcpy(data, text.c_str(), bytes);
  GlobalUnlock(memory.get());
  // A clipboard viewer or manager may hold it for a moment: a few tries
  // within about 100 ms.
  bool open = false;
  for (int attempt = 0; attempt < 10 && !(open = OpenClipboard(window())); ++attempt) Sleep(10);
  if (!open) return;
  EmptyClipboard();
  if (SetClipboardData(CF_UNICODETEXT, memory.get())) memory.release();  // the clipboard's now
  CloseClipboard();
}

// DefWindowProc would give the focus to the form itself; the form's control
// takes it instead, and the one that had it is remembered on the way out.
void Win32FormPeer::OnActivate(WPARAM state) {
  if (LOWORD(state) == WA_INACTIVE) {
    if (const auto slot = SlotOf(GetFocus())) form_.OnFocus(*slot);
  } else if (!HIWORD(state)) {  // WM_ACTIVATE: the focus is set only if the window is not minimized
    Focus(form_.OnActivate());
  }
}

void Win32FormPeer::OnCommand(int id, int code) {
  // IDOK and IDCANCEL come from IsDialogMessage for an Enter or Esc that the
  // engine left alone (OnKey), as no button is the key's: nothing to press.
  if (id < kFirstControlId) return;
  // A menu entry's code is 0, as BN_CLICKED; the engine drops what is not clickable.
  if (code == BN_CLICKED) form_.OnClick(static_cast<std::size_t>(id - kFirstControlId));
}

// Every key message goes to the engine, with the focused control first, as
// Enter presses the focused button. The window's menu bar and system menu are
// Windows' own, which take F10, Alt and the keys pressed with Alt themselves:
// the engine runs no menu mode here. A key's Ctrl and Alt are as of its
// message (GetKeyState). A WM_SYSKEY* message is the system's key, Alt or
// not: F10, or any key while no window has the focus (WM_SYSKEYDOWN, its
// context code 0). With no control focused there is no button for Enter to
// press as the focused one, so such a key goes to the engine as an Alt key,
// which leaves it to Windows. The result counts a press as consumed too:
// after one the peer may be gone, and PreTranslate must not touch it.
bool Win32FormPeer::OnKey(const MSG& message) {
  if (const auto slot = SlotOf(GetFocus())) form_.OnFocus(*slot);
  const bool system = message.message == WM_SYSKEYDOWN || message.message == WM_SYSKEYUP;
  const bool pressed = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
  const KeyOutcome outcome = form_.OnKey({.key = KeyOf(message.wParam), .pressed = pressed,
                                          .ctrl = GetKeyState(VK_CONTROL) < 0,
                                          .alt = system || GetKeyState(VK_MENU) < 0});
  if (outcome.copy) Copy();
  if (outcome.press) form_.OnClick(*outcome.press);  // may destroy this peer: nothing of it is used after
  return outcome.consumed || outcome.press;
}

// Labels and the group box: text in the plan's colour, on the form's face
// unless the label is transparent.
LRESULT Win32FormPeer::OnControlColour(HDC dc, HWND control) {
  const auto slot = SlotOf(control);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, Resolve(slot ? layout_.colours[*slot] : system_colour::kButtonText));
  const bool transparent = slot && design_.controls[*slot].backStyle == BackStyle::Transparent;
  return reinterpret_cast<LRESULT>(transparent ? GetStockObject(NULL_BRUSH) : Background());
}

// A line is the band of its width below its points, filled: a pen would
// centre it on them and add caps.
void Win32FormPeer::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window(), &paint);
  for (std::size_t i = 0; i < layout_.controls.size(); ++i) {
    const ControlDesign& c = design_.controls[i];
    if (c.kind != ControlKind::Line || !c.visible || c.borderStyle == LineStyle::Transparent) continue;
    const PixelRect& r = layout_.controls[i];
    const RECT band{r.x, r.y, r.x + r.w, r.y + r.h};
    const Brush brush(CreateSolidBrush(Resolve(layout_.colours[i])));
    FillRect(dc, &band, brush.get());
  }
  EndPaint(window(), &paint);
}

LRESULT CALLBACK Win32FormPeer::WindowProc(HWND, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR peer) {
  return Guarded([&] { return reinterpret_cast<Win32FormPeer*>(peer)->Handle(message, wParam, lParam); });
}

// Detached first, so that nothing the window sends while it goes reaches
// the form; its controls and its menu bar go with it (DestroyWindow).
void DestroyDetached(HWND window) {
  RemoveWindowSubclass(window, &Win32FormPeer::WindowProc, kSubclassId);
  DestroyWindow(window);
}

// Handlers that reach the form may destroy this peer: nothing follows them.
LRESULT Win32FormPeer::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      OnActivate(wParam);
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_SETFOCUS:  // not DefDlgProc's choice of control: the engine's
      Focus(form_.OnActivate());
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:  // the group box's caption; push buttons keep the system's colours
      return OnControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(window(), &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, Background());
      return 1;
    }
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SETTINGCHANGE:
      if (!ChangesThePlan(wParam, lParam)) return DefSubclassProc(window(), message, wParam, lParam);
      [[fallthrough]];
    case WM_SYSCOLORCHANGE:
      Relayout(layout_.dpi, nullptr);
      return DefSubclassProc(window(), message, wParam, lParam);
    case WM_SIZE:
      // Restored once the minimize or maximize is over, not from inside it.
      // A launcher's show state (a shortcut's "Run:") applies to the first
      // window shown.
      if ((wParam == SIZE_MINIMIZED && form_.OnMinimized()) || (wParam == SIZE_MAXIMIZED && form_.OnMaximized()))
        PostMessageW(window(), kShowAgain, 0, 0);
      return DefSubclassProc(window(), message, wParam, lParam);
    case kShowAgain:
      ShowWindow(window(), SW_RESTORE);
      // Activated while minimized, it took no focus (OnActivate), and the
      // restore of an active window activates nothing: the focus goes now.
      if (GetActiveWindow() == window() && !GetFocus()) Focus(form_.OnActivate());
      return 0;
    case WM_GETDPISCALEDSIZE: {
      const RECT frame = Frame(LayoutAt(design_, static_cast<int>(wParam), layout_.highContrast));
      *reinterpret_cast<SIZE*>(lParam) = {frame.right - frame.left, frame.bottom - frame.top};
      return TRUE;
    }
    case WM_DPICHANGED: {
      const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
      const POINT corner{suggested.left, suggested.top};
      Relayout(HIWORD(wParam), &corner);
      return 0;
    }
    case WM_CLOSE:
      form_.OnCloseRequest();
      return 0;
    case WM_NCDESTROY: {
      // The peer detaches before it destroys the window (DestroyDetached):
      // this one came from outside. Its controls are gone by now, so their
      // fonts and icons may go.
      const HWND window = window_.get();
      RemoveWindowSubclass(window, &Win32FormPeer::WindowProc, kSubclassId);
      (void)window_.release();  // gone already: nothing to destroy
      form_.OnWindowDestroyed();
      return DefSubclassProc(window, message, wParam, lParam);
    }
    default:
      return DefSubclassProc(window(), message, wParam, lParam);
  }
}

}  // namespace

// The hidden window that owns every form but a modal one: owned windows get
// no taskbar button, and an invisible owner has no Alt-Tab entry of its own.
// It is never shown, so any class will do.
HWND HiddenOwner() {
  static const HWND owner =
      CreateWindowExW(0, TEXT("STATIC"), TEXT(""), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, Instance(), nullptr);
  return owner;
}

HWND WindowOf(FormPeer& peer) { return static_cast<Win32FormPeer&>(peer).window(); }

bool PreTranslate(MSG& message) {
  Form* form = Form::Active();
  if (!form) return false;
  auto* active = static_cast<Win32FormPeer*>(form->Peer());
  const bool key = message.message == WM_KEYDOWN || message.message == WM_KEYUP || message.message == WM_SYSKEYDOWN ||
                   message.message == WM_SYSKEYUP;
  // Only a key meant for the active form or one of its controls, as
  // IsDialogMessage takes only those. Event code runs here, outside any
  // window procedure: behind the same boundary.
  const HWND window = active->window();
  const bool its = message.hwnd == window || IsChild(window, message.hwnd);
  if (key && its && Guarded([&] { return active->OnKey(message); })) return true;
  // What the engine left to the dialog manager: Tab and the arrows move the
  // focus. IsDialogMessage translates and dispatches every other message
  // itself, so F10 and Alt still reach DefWindowProc, which opens the menu bar.
  return IsDialogMessageW(active->window(), &message);
}

}  // namespace rt::win32

namespace rt::platform {

std::unique_ptr<FormPeer> CreateFormPeer(Form& form) { return std::make_unique<win32::Win32FormPeer>(form); }

}  // namespace rt::platform


