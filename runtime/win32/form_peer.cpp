// The Windows form peer: a loaded form as a native window with standard
// controls, placed from the forms engine's layout at the window's DPI, with
// the keyboard, focus and modality the engine decides; the message loop, the
// message box and the end of the program.
#include "win32.h"  // first: the Windows headers

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "rt/error.h"
#include "rt/icon.h"
#include "rt/keys.h"
#include "rt/layout.h"
#include "rt/platform.h"
#include "rt/program.h"
#include "rt/twips.h"

#ifndef WM_GETDPISCALEDSIZE
#define WM_GETDPISCALEDSIZE 0x02E4
#endif

namespace rt::win32 {
namespace {

constexpr wchar_t kFormClass[] = L"PellornForm";
constexpr int kFirstControlId = 100;  // a control's id is this plus its slot; menu entries too

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

// The hidden window that owns every form but a modal one: owned windows get
// no taskbar button, and an invisible owner has no Alt-Tab entry of its own.
// It is never shown, so any class will do.
HWND HiddenOwner() {
  static const HWND owner =
      CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, Instance(), nullptr);
  return owner;
}

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

// The window's DPI: its own on Windows 10, its monitor's on 8.1, else the system's.
int DpiOf(HWND window) {
  if (auto forWindow = SystemFunction<UINT(WINAPI*)(HWND)>(L"user32.dll", "GetDpiForWindow"))
    return static_cast<int>(forWindow(window));
  using ForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  if (auto forMonitor = SystemFunction<ForMonitor>(L"shcore.dll", "GetDpiForMonitor")) {
    constexpr int kEffectiveDpi = 0;
    UINT x = 0, y = 0;
    if (SUCCEEDED(forMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), kEffectiveDpi, &x, &y)))
      return static_cast<int>(y);
  }
  return SystemDpi();
}

// Only under per-monitor v2 does Windows scale the frame and the menu bar
// with the window's DPI; otherwise they keep the system's metrics.
bool FrameFollowsDpi() {
  using Context = DPI_AWARENESS_CONTEXT;
  const auto context = SystemFunction<Context(WINAPI*)()>(L"user32.dll", "GetThreadDpiAwarenessContext");
  const auto equal = SystemFunction<BOOL(WINAPI*)(Context, Context)>(L"user32.dll", "AreDpiAwarenessContextsEqual");
  return context && equal && equal(context(), DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

int SystemMetricAt(int metric, int dpi) {
  if (auto forDpi = SystemFunction<int(WINAPI*)(int, UINT)>(L"user32.dll", "GetSystemMetricsForDpi"))
    return forDpi(metric, static_cast<UINT>(dpi));
  return MulDiv(GetSystemMetrics(metric), dpi, SystemDpi());
}

// The one 32 x 32 image of the icon resource, decoded once; empty when it
// cannot be read.
const Image& IconResourceImage() {
  static const Image image = [] {
    const HINSTANCE module = Instance();
    const auto resource = [module](LPCWSTR name, LPCWSTR type) -> std::span<const std::uint8_t> {
      HRSRC found = FindResourceW(module, name, type);
      HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
      const void* bytes = loaded ? LockResource(loaded) : nullptr;
      if (!bytes) return {};
      return {static_cast<const std::uint8_t*>(bytes), SizeofResource(module, found)};
    };
    const auto group = resource(MAKEINTRESOURCEW(Program::Current().Info().icon.resourceId), RT_GROUP_ICON);
    if (group.empty()) return Image{};
    const int id = LookupIconIdFromDirectoryEx(const_cast<PBYTE>(group.data()), TRUE, 32, 32, LR_DEFAULTCOLOR);
    try {
      return DecodeIconImage(resource(MAKEINTRESOURCEW(id), RT_ICON));
    } catch (const Error&) {
      return Image{};
    }
  }();
  return image;
}

// The application icon at `size` pixels, scaled smoothly from the one image
// of the resources; a fresh copy that the caller owns.
Icon AppIcon(int size) {
  if (IconResourceImage().argb.empty()) return nullptr;
  const Image image = ScaleImage(IconResourceImage(), size);
  // A 32-bit colour bitmap with its alpha; the mask is then not used.
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const Owned<HBITMAP, &DeleteObject> colour(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  const Owned<HBITMAP, &DeleteObject> mask(CreateBitmap(size, size, 1, 1, nullptr));
  if (!colour || !mask || !bits) return nullptr;
  std::memcpy(bits, image.argb.data(), image.argb.size() * sizeof(std::uint32_t));  // 0xAARRGGBB is BGRA in memory
  ICONINFO icon{TRUE, 0, 0, mask.get(), colour.get()};
  return Icon(CreateIconIndirect(&icon));
}

// The design's font, or else the system's message font, at `dpi`.
Font FontAt(int dpi, const FontDesign* design) {
  LOGFONTW font{};
  if (design) {
    font.lfHeight = -PointsToPixels(design->size, dpi);
    font.lfWeight = design->weight;
    font.lfItalic = design->italic;
    font.lfUnderline = design->underline;
    font.lfStrikeOut = design->strikethrough;
    font.lfCharSet = static_cast<BYTE>(design->charset);
    MultiByteToWideChar(CP_UTF8, 0, design->name, -1, font.lfFaceName, LF_FACESIZE);
  } else {
    using ForDpi = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (auto forDpi = SystemFunction<ForDpi>(L"user32.dll", "SystemParametersInfoForDpi")) {
      forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi));
    } else {
      SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
      metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, SystemDpi());
    }
    font = metrics.lfMessageFont;
  }
  return Font(CreateFontIndirectW(&font));
}

// Buttons, frames and menu entries take an '&' as the mark of a shortcut
// key; doubled, it shows as it stands.
std::wstring Literal(const Text& caption) { return Wide(LiteralCaption(caption, u"&")); }

HMENU MenuBar(const FormDesign& design) {
  HMENU menu = nullptr;
  for (std::size_t i = 0; i < design.controls.size(); ++i) {
    if (design.controls[i].kind != ControlKind::Menu) continue;
    if (!menu) menu = CreateMenu();
    AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(kFirstControlId + i), L"");
  }
  return menu;
}

class Win32FormPeer final : public FormPeer {
 public:
  explicit Win32FormPeer(Form& form);
  ~Win32FormPeer() override;

  void SetCaption(const Text& caption) override { SetWindowTextW(window_, Wide(caption).c_str()); }
  void SetControlCaption(std::size_t slot, const Text& caption) override;
  void Show(ShowMode mode, FormPeer* owner) override;
  void SetEnabled(bool enabled) override;
  void Activate() override;

  HWND window() const { return window_; }
  // What the form shows, on the clipboard.
  void Copy();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  DWORD Style() const;
  DWORD ExStyle() const { return design_.borderStyle == BorderStyle::FixedDialog ? WS_EX_DLGMODALFRAME : 0; }
  void CreateControls();
  void Place();
  void SetIcons();
  RECT Frame(const FormLayout& layout) const;
  std::optional<std::size_t> SlotOf(HWND control) const;
  void Focus(std::optional<std::size_t> slot);
  void OnActivate(WPARAM state);
  void OnCommand(int id, int code);
  LRESULT OnControlColour(HDC dc, HWND control);
  void OnDpiChanged(int dpi, const RECT& suggested);
  void Paint();

  Form& form_;
  const FormDesign& design_;
  HWND window_ = nullptr;  // null once destroyed from outside
  HMENU menu_ = nullptr;   // goes with the window
  FormLayout layout_;
  std::vector<HWND> controls_;  // by slot, null for lines and menus; they go with the window
  Font font_;
  std::vector<Font> ownFonts_;  // by slot, for controls with a font of their own
  Icon bigIcon_, smallIcon_, pictureIcon_;
};

DWORD Win32FormPeer::Style() const {
  switch (design_.borderStyle) {
    case BorderStyle::NoBorder: return WS_POPUP | WS_CLIPCHILDREN;
    case BorderStyle::FixedDialog:
    case BorderStyle::FixedSingle: return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    case BorderStyle::Sizable: return WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  }
  return WS_POPUP;
}

Win32FormPeer::Win32FormPeer(Form& form) : form_(form), design_(form.Design()), menu_(MenuBar(design_)) {
  static const bool registered = [] {
    INITCOMMONCONTROLSEX common{sizeof common, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&common);
    WNDCLASSEXW formClass{};
    formClass.cbSize = sizeof formClass;
    formClass.lpfnWndProc = &Win32FormPeer::WindowProc;
    formClass.hInstance = Instance();
    formClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    formClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    formClass.lpszClassName = kFormClass;
    return RegisterClassExW(&formClass) != 0;
  }();
  (void)registered;

  // Windows places only overlapped windows at its default position, so a
  // form placed by the system starts overlapped and takes its style after.
  const bool manual = design_.startUpPosition == StartUpPosition::Manual;
  window_ = CreateWindowExW(ExStyle(), kFormClass, L"", manual ? Style() : WS_OVERLAPPED | WS_CAPTION,
                            manual ? 0 : CW_USEDEFAULT, manual ? 0 : CW_USEDEFAULT, 0, 0, HiddenOwner(), menu_,
                            Instance(), this);
  SetWindowLongPtrW(window_, GWL_STYLE, static_cast<LONG_PTR>(Style()));
  if (Style() & WS_SYSMENU) {
    const HMENU system = GetSystemMenu(window_, FALSE);
    for (UINT command : {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE}) DeleteMenu(system, command, MF_BYCOMMAND);
  }
  CreateControls();
  layout_ = LayoutAt(design_, DpiOf(window_));
  Place();
  const RECT frame = Frame(layout_);  // left and top are the border's, negative
  SetWindowPos(window_, nullptr, layout_.origin.x + frame.left, layout_.origin.y + frame.top,
               frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | (manual ? 0 : SWP_NOMOVE));
}

Win32FormPeer::~Win32FormPeer() {
  if (!window_) return;
  // Detached first: what the window sends while it goes is not the form's.
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

void Win32FormPeer::CreateControls() {
  controls_.assign(design_.controls.size(), nullptr);
  for (std::size_t i = 0; i < design_.controls.size(); ++i) {
    const ControlDesign& c = design_.controls[i];
    const wchar_t* windowClass = L"STATIC";
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (c.visible ? WS_VISIBLE : 0);
    switch (c.kind) {
      case ControlKind::CommandButton:
        windowClass = L"BUTTON";
        style |= WS_TABSTOP | (c.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        break;
      case ControlKind::Frame:
        windowClass = L"BUTTON";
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
    controls_[i] = CreateWindowExW(0, windowClass, L"", style, 0, 0, 0, 0, window_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + i)), Instance(),
                                   nullptr);
    // A group box covers the controls it holds; below them it does not hide them.
    if (c.kind == ControlKind::Frame)
      SetWindowPos(controls_[i], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

// The controls, their fonts and the icons at the layout's DPI. New fonts and
// icons replace the old ones only once no control uses those.
void Win32FormPeer::Place() {
  Font font = FontAt(layout_.dpi, nullptr);
  std::vector<Font> ownFonts(design_.controls.size());
  for (std::size_t i = 0; i < design_.controls.size(); ++i) {
    const ControlDesign& c = design_.controls[i];
    if (!controls_[i]) continue;
    const PixelRect& r = layout_.controls[i];
    MoveWindow(controls_[i], r.x, r.y, r.w, r.h, FALSE);
    if (c.font) ownFonts[i] = FontAt(layout_.dpi, &*c.font);
    const HFONT used = c.font ? ownFonts[i].get() : font.get();
    SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(used), FALSE);
  }
  font_ = std::move(font);
  ownFonts_ = std::move(ownFonts);
  SetIcons();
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
  Icon big = AppIcon(SystemMetricAt(SM_CXICON, layout_.dpi));
  Icon small = AppIcon(SystemMetricAt(SM_CXSMICON, layout_.dpi));
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
  bigIcon_ = std::move(big);
  smallIcon_ = std::move(small);
}

// The window's rectangle around the layout's client area, from its corner.
RECT Win32FormPeer::Frame(const FormLayout& layout) const {
  RECT frame{0, 0, layout.clientWidth, layout.clientHeight};
  using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  const auto adjust =
      FrameFollowsDpi() ? SystemFunction<AdjustForDpi>(L"user32.dll", "AdjustWindowRectExForDpi") : nullptr;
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
      DrawMenuBar(window_);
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
    SetWindowLongPtrW(window_, GWLP_HWNDPARENT,
                      reinterpret_cast<LONG_PTR>(static_cast<Win32FormPeer*>(owner)->window_));
  ShowWindow(window_, SW_SHOWNORMAL);  // the activation sets the focus
}

void Win32FormPeer::SetEnabled(bool enabled) {
  const auto focused = SlotOf(GetFocus());
  if (focused && !enabled) form_.OnFocus(*focused);  // disabling takes the focus away
  EnableWindow(window_, enabled);
}

void Win32FormPeer::Activate() {
  SetForegroundWindow(window_);
  SetActiveWindow(window_);
  Focus(form_.OnActivate());
}

std::optional<std::size_t> Win32FormPeer::SlotOf(HWND control) const {
  const auto found = std::find(controls_.begin(), controls_.end(), control);
  if (!control || found == controls_.end()) return std::nullopt;
  return static_cast<std::size_t>(found - controls_.begin());
}

void Win32FormPeer::Focus(std::optional<std::size_t> slot) {
  if (slot && controls_[*slot]) SetFocus(controls_[*slot]);
}

void Win32FormPeer::Copy() {
  const Text text = form_.CopyText(u"\r\n");
  const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
  GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
  void* data = memory ? GlobalLock(memory.get()) : nullptr;
  if (!data) return;
  std::memcpy(data, text.c_str(), bytes);
  GlobalUnlock(memory.get());
  if (!OpenClipboard(window_)) return;
  EmptyClipboard();
  if (SetClipboardData(CF_UNICODETEXT, memory.get())) memory.release();  // the clipboard's now
  CloseClipboard();
}

// DefWindowProc would give the focus to the form itself; the form's control
// takes it instead, and the one that had it is remembered on the way out.
void Win32FormPeer::OnActivate(WPARAM state) {
  if (LOWORD(state) == WA_INACTIVE) {
    if (const auto slot = SlotOf(GetFocus())) form_.OnFocus(*slot);
  } else {
    Focus(form_.OnActivate());
  }
}

void Win32FormPeer::OnCommand(int id, int code) {
  // From IsDialogMessage: Esc, or Enter when DM_GETDEFID named no button.
  if (id == IDOK || id == IDCANCEL) {
    form_.OnKey(id == IDOK ? Key::Enter : Key::Escape);
    return;
  }
  // A menu entry's code is 0, as BN_CLICKED; the engine drops what is not clickable.
  if (code == BN_CLICKED) form_.OnClick(static_cast<std::size_t>(id - kFirstControlId));
}

LRESULT Win32FormPeer::OnControlColour(HDC dc, HWND control) {
  const auto slot = SlotOf(control);
  const ControlDesign* c = slot ? &design_.controls[*slot] : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, c && c->foreColor ? ColorRef(*c->foreColor) : GetSysColor(COLOR_BTNTEXT));
  const bool transparent = c && c->backStyle == BackStyle::Transparent;
  return reinterpret_cast<LRESULT>(transparent ? GetStockObject(NULL_BRUSH) : GetSysColorBrush(COLOR_BTNFACE));
}

void Win32FormPeer::OnDpiChanged(int dpi, const RECT& suggested) {
  layout_ = LayoutAt(design_, dpi);
  Place();
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  RedrawWindow(window_, nullptr, nullptr, RDW_ALLCHILDREN | RDW_INVALIDATE | RDW_ERASE);
}

// A line is the band of its width below its points, filled: a pen would
// centre it on them and add caps.
void Win32FormPeer::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  for (std::size_t i = 0; i < layout_.controls.size(); ++i) {
    const ControlDesign& c = design_.controls[i];
    if (c.kind != ControlKind::Line || !c.visible || c.borderStyle == LineStyle::Transparent) continue;
    const PixelRect& r = layout_.controls[i];
    const RECT band{r.x, r.y, r.x + r.w, r.y + r.h};
    const Brush brush(CreateSolidBrush(ColorRef(c.foreColor.value_or(0))));
    FillRect(dc, &band, brush.get());
  }
  EndPaint(window_, &paint);
}

LRESULT CALLBACK Win32FormPeer::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* peer = static_cast<Win32FormPeer*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    peer->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(peer));
  }
  auto* peer = reinterpret_cast<Win32FormPeer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return peer ? peer->Handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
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
    case DM_GETDEFID: {
      const auto button = ButtonForKey(design_, Key::Enter, SlotOf(GetFocus()));
      return button ? MAKELRESULT(kFirstControlId + *button, DC_HASDEFID) : 0;
    }
    case WM_CTLCOLORSTATIC:
      return OnControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_PAINT:
      Paint();
      return 0;
    case WM_GETDPISCALEDSIZE: {
      const RECT frame = Frame(LayoutAt(design_, static_cast<int>(wParam)));
      *reinterpret_cast<SIZE*>(lParam) = {frame.right - frame.left, frame.bottom - frame.top};
      return TRUE;
    }
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_CLOSE:
      form_.OnCloseRequest();
      return 0;
    case WM_DESTROY:
      // The peer detaches before it destroys the window: this one came from outside.
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      window_ = nullptr;
      form_.OnWindowDestroyed();
      return 0;
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

// The peer of the form that takes input, as the engine says.
Win32FormPeer* ActivePeer() {
  Form* active = Form::Active();
  return active ? static_cast<Win32FormPeer*>(active->Peer()) : nullptr;
}

bool IsCopyKey(const MSG& message) {
  return message.message == WM_KEYDOWN && (message.wParam == 'C' || message.wParam == VK_INSERT) &&
         GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
}

}  // namespace
}  // namespace rt::win32

namespace rt::platform {

std::unique_ptr<FormPeer> CreateFormPeer(Form& form) { return std::make_unique<win32::Win32FormPeer>(form); }

void WaitForEvents() {
  MSG message;
  const BOOL got = GetMessageW(&message, nullptr, 0, 0);
  if (got == 0 || got == -1) EndProgram();
  if (win32::Win32FormPeer* active = win32::ActivePeer()) {
    if (win32::IsCopyKey(message)) {
      active->Copy();
      return;
    }
    // Tab, Enter and Esc as in a dialog. IsDialogMessage translates and
    // dispatches every other key itself, so F10 and Alt still reach
    // DefWindowProc, which opens the menu bar.
    if (IsDialogMessageW(active->window(), &message)) return;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

MessageResult ShowMessageBox(const Text& prompt, MessageButtons /*only Ok*/, const Text& title, FormPeer* owner) {
  const HWND window = owner ? static_cast<win32::Win32FormPeer*>(owner)->window() : win32::HiddenOwner();
  // The native box disables its owner itself, and enables and activates it
  // again as it closes.
  MessageBoxW(window, win32::Wide(prompt).c_str(), win32::Wide(title).c_str(), MB_OK | MB_SETFOREGROUND);
  return MessageResult::Ok;
}

// At once: no destructor or DLL detach runs, and the system destroys the windows.
void EndProgram() {
  TerminateProcess(GetCurrentProcess(), 0);
  std::_Exit(0);  // not reached; says so to the compiler
}

}  // namespace rt::platform
