// The Windows form peer: a loaded form as a native window with standard
// controls, laid out from the design in twips at the window's DPI, and the
// message loop with the dialog manager's keyboard handling.
#include "win32.h"  // first: the Windows headers

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "resources/resource.h"
#include "rt/platform.h"
#include "rt/twips.h"

#ifndef WM_DPICHANGED
// Defined here for SDK headers that lack it, so that Handle can still name the message.
#define WM_DPICHANGED 0x02E0
#endif

namespace rt::win32 {
namespace {

constexpr wchar_t kFormClass[] = L"PellornForm";
constexpr wchar_t kOwnerClass[] = L"PellornOwner";
// A control's or menu item's command id is this plus its slot, so slot 3 gets 103. Starting at 100
// keeps the ids clear of IDOK (1) and IDCANCEL (2), which OnCommand treats apart.
constexpr int kFirstControlId = 100;

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

// Looks a function up at run time, so the program still starts on a Windows that lacks it. The
// result is null there, and callers must test it and take their fallback. The module must already
// be loaded, since GetModuleHandleA loads nothing.
template <class F>
F SystemFunction(const char* module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(module), name)));
}

// The hidden window that owns every form: owned windows get no taskbar
// button, and an invisible owner has no Alt-Tab entry of its own.
HWND Owner() {
  // The static initializer runs once, so the class is registered and the window created on the
  // first call; later calls return the same handle.
  static HWND owner = [] {
    WNDCLASSW ownerClass{};
    ownerClass.lpfnWndProc = DefWindowProcW;
    ownerClass.hInstance = Instance();
    ownerClass.lpszClassName = kOwnerClass;
    RegisterClassW(&ownerClass);
    return CreateWindowExW(0, kOwnerClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, Instance(), nullptr);
  }();
  return owner;
}

HICON AppIcon(int size) {
  // LR_SHARED leaves the icon to the system, which hands out the same handle again for the same
  // size; callers must not destroy it.
  return static_cast<HICON>(LoadImageW(Instance(), MAKEINTRESOURCEW(IDI_APPLICATION_ICON), IMAGE_ICON, size, size, LR_SHARED));
}

// The system's dialog font at `dpi`.
GdiObject<HFONT> DialogFont(int dpi, const FontDesign* design) {
  LOGFONTW font{};
  if (design) {
    // Points become pixels through hundredths of a point, 7200 to the inch: 8.25 points at 96 DPI
    // is 825 * 96 / 7200 = 11, stored as -11. The minus sign asks for that character height rather
    // than a cell height.
    font.lfHeight = -MulDiv(static_cast<int>(design->size * 100 + 0.5), dpi, 7200);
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
    if (auto forDpi = SystemFunction<ForDpi>("user32.dll", "SystemParametersInfoForDpi")) {
      forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi));
    } else {
      SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
      // The plain call answers for the system DPI, so the height is scaled from there: -12 at 96
      // DPI becomes -18 at 144. DpiOf(nullptr) gives that system value.
      metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, DpiOf(nullptr));
    }
    font = metrics.lfMessageFont;
  }
  return GdiObject<HFONT>(CreateFontIndirectW(&font));
}

class Win32FormPeer;
// The pointers do not own the peers: the constructor adds one and the destructor takes it out, so
// each entry points to a live peer.
std::vector<Win32FormPeer*> g_peers;  // loaded forms, for the message loop

// Ties one Form to one native window. A slot is an index into design_.controls, and controls_,
// ownFonts_ and the command ids all follow it, so the design's list must keep its order and size
// while the peer lives. Input arrives through WindowProc and Handle and goes on to the form by
// slot.
class Win32FormPeer final : public FormPeer {
 public:
  explicit Win32FormPeer(Form& form);
  ~Win32FormPeer() override;

  void SetCaption(const Text& caption) override { SetWindowTextW(window_, Wide(caption).c_str()); }
  void SetControlCaption(std::size_t slot, const Text& caption) override;
  void Show(ShowMode mode) override;

  HWND window() const { return window_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static BOOL CALLBACK DisableOther(HWND other, LPARAM self);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  void Layout(int dpi);
  RECT ControlRect(const ControlDesign& c) const;
  int Px(int twips) const { return TwipsToPixels(twips, dpi_); }
  DWORD Style() const;
  DWORD ExStyle() const { return design_.borderStyle == BorderStyle::FixedDialog ? WS_EX_DLGMODALFRAME : 0; }
  void OnCommand(int id, int code);
  void Paint();
  const ControlDesign* DefaultButton(int* id) const;

  // Both references are kept, not copies, so the form and its design must outlive the peer.
  Form& form_;
  const FormDesign& design_;
  HWND window_ = nullptr;
  // Null when the design has no menu; otherwise it belongs to the window once that is created.
  HMENU menu_ = nullptr;
  // The DPI that Px converts with; Layout sets it before it measures anything.
  int dpi_ = kDefaultDpi;
  std::vector<HWND> controls_;  // by slot; null for lines and menus
  GdiObject<HFONT> font_;
  std::vector<GdiObject<HFONT>> ownFonts_;  // by slot, for controls with a font of their own
  std::vector<HWND> disabled_;              // windows this modal form disabled
  HWND previousActive_ = nullptr;           // the active window before this modal form
};

// The two fixed styles share these bits and differ only in ExStyle. WS_CLIPCHILDREN keeps the
// form's own painting off its controls. WS_VISIBLE is left out, so a form stays hidden until Show.
DWORD Win32FormPeer::Style() const {
  switch (design_.borderStyle) {
    case BorderStyle::NoBorder: return WS_POPUP | WS_CLIPCHILDREN;
    case BorderStyle::FixedDialog:
    case BorderStyle::FixedSingle: return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    case BorderStyle::Sizable: return WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  }
  return WS_POPUP;
}

Win32FormPeer::Win32FormPeer(Form& form) : form_(form), design_(form.Design()) {
  // The window class may be registered only once per process, so the first peer does it and later
  // ones skip it.
  static const bool registered = [] {
    INITCOMMONCONTROLSEX common{sizeof common, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&common);
    WNDCLASSEXW formClass{};
    formClass.cbSize = sizeof formClass;
    formClass.lpfnWndProc = &Win32FormPeer::WindowProc;
    formClass.hInstance = Instance();
    formClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    // A system colour passed as a class brush must be its index plus one.
    formClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    formClass.lpszClassName = kFormClass;
    return RegisterClassExW(&formClass) != 0;
  }();
  (void)registered;

  // The menu must exist before the window, which takes it at creation. Items start without text,
  // and SetControlCaption fills them in by id. The loop variable has to stay a reference, because
  // the slot is worked out from its address.
  for (const ControlDesign& c : design_.controls) {
    if (c.kind != ControlKind::Menu) continue;
    if (!menu_) menu_ = CreateMenu();
    const int id = kFirstControlId + static_cast<int>(&c - design_.controls.data());
    AppendMenuW(menu_, MF_STRING, static_cast<UINT_PTR>(id), L"");
  }
  // Windows places only overlapped windows at its default position, so a
  // form placed by the system starts overlapped and takes its style after.
  const bool manual = design_.startUpPosition == StartUpPosition::Manual;
  // Passing this lets WindowProc find the peer in WM_NCCREATE, which arrives before the call
  // returns. Handle can therefore run while controls_ is still empty.
  window_ = CreateWindowExW(ExStyle(), kFormClass, L"", manual ? Style() : WS_OVERLAPPED | WS_CAPTION,
                            manual ? 0 : CW_USEDEFAULT, manual ? 0 : CW_USEDEFAULT, 0, 0, Owner(), menu_,
                            Instance(), this);
  // This replaces the temporary overlapped style. The new frame takes effect with SWP_FRAMECHANGED
  // in Layout, so Layout has to come later.
  SetWindowLongPtrW(window_, GWL_STYLE, static_cast<LONG_PTR>(Style()));
  // Asked only now, because the DPI can depend on the monitor where the window was placed.
  dpi_ = DpiOf(window_);
  CreateControls();
  Layout(dpi_);
  if (design_.showsAppIcon) {
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(AppIcon(GetSystemMetrics(SM_CXICON))));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(AppIcon(GetSystemMetrics(SM_CXSMICON))));
  }
  g_peers.push_back(this);
}

Win32FormPeer::~Win32FormPeer() {
  g_peers.erase(std::remove(g_peers.begin(), g_peers.end(), this), g_peers.end());
  // Enable the other windows first, then give the activation back to the
  // window that had it: left to itself, Windows would hand it to the hidden owner.
  for (HWND other : disabled_) EnableWindow(other, TRUE);
  // Messages sent during DestroyWindow now go to DefWindowProcW instead of a peer that is being
  // destroyed. The fonts are members and are freed after this body, when no control uses them any
  // more.
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);  // destroys the controls and the menu with it
  // The earlier window may have been destroyed while this form was open, hence the IsWindow test.
  if (previousActive_ && IsWindow(previousActive_)) SetActiveWindow(previousActive_);
}

void Win32FormPeer::CreateControls() {
  // Every slot gets an entry, so lines and menus keep a null and the later slots do not shift.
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
        style |= c.alignment == Alignment::RightJustify ? SS_RIGHT
                 : c.alignment == Alignment::Center     ? SS_CENTER
                                                        : SS_LEFT;
        break;
      case ControlKind::PictureBox:
        style |= SS_ICON | SS_REALSIZEIMAGE;
        break;
      case ControlKind::Line:
      case ControlKind::Menu:
        continue;  // lines are painted by the form; menus are in the menu bar
    }
    // Controls are created with no size or text: Layout places them and gives them their font, and
    // SetControlCaption sets the text.
    controls_[i] = CreateWindowExW(0, windowClass, L"", style, 0, 0, 0, 0, window_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + i)), Instance(),
                                   nullptr);
    if (c.kind == ControlKind::PictureBox && c.showsAppIcon)
      SendMessageW(controls_[i], STM_SETICON, reinterpret_cast<WPARAM>(AppIcon(32)), 0);
  }
  // A group box covers the controls it holds; below them it does not clip them.
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (design_.controls[i].kind == ControlKind::Frame)
      SetWindowPos(controls_[i], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

// Gives a control's place in the form's client area, in pixels. At 96 DPI a control at left 240 in
// a frame at left 120 starts at 16 + 8 = 24. Frame names must be unique, since the offset of each
// frame with a matching name is added.
RECT Win32FormPeer::ControlRect(const ControlDesign& c) const {
  int x = Px(c.left), y = Px(c.top);
  if (c.container) {  // controls in a frame are placed from the frame's corner
    for (const ControlDesign& frame : design_.controls) {
      if (frame.kind == ControlKind::Frame && std::string_view(frame.name) == c.container) {
        x += Px(frame.left);
        y += Px(frame.top);
      }
    }
  }
  return RECT{x, y, x + Px(c.width), y + Px(c.height)};
}

// Runs at creation and again on each DPI change. It works from the design's twips every time,
// never from current pixel sizes, so rounding errors do not add up.
void Win32FormPeer::Layout(int dpi) {
  dpi_ = dpi;
  // New fonts replace the old ones only once no control uses those.
  GdiObject<HFONT> font = DialogFont(dpi_, nullptr);
  std::vector<GdiObject<HFONT>> ownFonts(design_.controls.size());
  for (std::size_t i = 0; i < design_.controls.size(); ++i) {
    const ControlDesign& c = design_.controls[i];
    if (!controls_[i]) continue;
    RECT r = ControlRect(c);
    // An auto-sized picture is fixed at 32 by 32 pixels, the size at which CreateControls loads
    // its icon.
    if (c.kind == ControlKind::PictureBox && c.autoSize) r.right = r.left + 32, r.bottom = r.top + 32;
    // Nothing is repainted here; the InvalidateRect at the end repaints the form once for all the
    // moves.
    MoveWindow(controls_[i], r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
    if (c.font) ownFonts[i] = DialogFont(dpi_, &*c.font);
    const HFONT used = c.font ? ownFonts[i].get() : font.get();
    SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(used), FALSE);
  }
  font_ = std::move(font);
  ownFonts_ = std::move(ownFonts);
  // The window's outer size for the client area of the design.
  RECT frame{0, 0, Px(design_.clientWidth), Px(design_.clientHeight)};
  using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  // The borders, caption and menu bar grow with the DPI, so the variant that takes a DPI is
  // preferred; the fallback measures them at the system DPI.
  if (auto adjust = SystemFunction<AdjustForDpi>("user32.dll", "AdjustWindowRectExForDpi"))
    adjust(&frame, Style(), menu_ != nullptr, ExStyle(), static_cast<UINT>(dpi_));
  else
    AdjustWindowRectEx(&frame, Style(), menu_ != nullptr, ExStyle());
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
  int x = 0, y = 0;
  if (design_.startUpPosition == StartUpPosition::Manual) {
    // Adding the negative border puts the client area, not the outer edge, at the design's
    // position: with a border of 8 and a design left of 100 pixels, the window starts at 92.
    x = Px(design_.left) + frame.left;  // frame.left and .top are the border, negative
    y = Px(design_.top) + frame.top;
  } else {
    // The position Windows chose at creation stays, and the zeros in x and y are ignored.
    flags |= SWP_NOMOVE;
  }
  SetWindowPos(window_, nullptr, x, y, frame.right - frame.left, frame.bottom - frame.top, flags);
  InvalidateRect(window_, nullptr, TRUE);
}

void Win32FormPeer::SetControlCaption(std::size_t slot, const Text& caption) {
  const ControlDesign& c = design_.controls[slot];
  const std::wstring text = Wide(caption);
  if (c.kind == ControlKind::Menu) {
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING;
    // The field is not const because the same structure also serves for reading; SetMenuItemInfoW
    // only reads the text.
    item.dwTypeData = const_cast<wchar_t*>(text.c_str());
    SetMenuItemInfoW(menu_, static_cast<UINT>(kFirstControlId + slot), FALSE, &item);
    // A menu bar does not redraw itself when an item changes.
    DrawMenuBar(window_);
  } else if (controls_[slot] && c.kind != ControlKind::PictureBox) {
    SetWindowTextW(controls_[slot], text.c_str());
  }
}

// Returns without waiting, for a modal form too. The active window must be noted before
// ShowWindow, which activates this form.
void Win32FormPeer::Show(ShowMode mode) {
  if (mode == ShowMode::Modal) {
    previousActive_ = GetActiveWindow();
    // No other window of the program takes input until this form goes.
    EnumThreadWindows(GetCurrentThreadId(), &Win32FormPeer::DisableOther, reinterpret_cast<LPARAM>(this));
  }
  ShowWindow(window_, SW_SHOWNORMAL);
  // The focus goes to the first control in tab order that takes it.
  HWND first = nullptr;
  int firstTab = 0;
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const ControlDesign& c = design_.controls[i];
    // On equal tab indexes the lower slot wins, because only a smaller index replaces the choice.
    // With indexes 2, 0, 1 the second button gets the focus.
    if (c.kind == ControlKind::CommandButton && c.visible && (!first || c.tabIndex < firstTab)) {
      first = controls_[i];
      firstTab = c.tabIndex;
    }
  }
  if (first) SetFocus(first);
}

BOOL CALLBACK Win32FormPeer::DisableOther(HWND other, LPARAM self) {
  auto* peer = reinterpret_cast<Win32FormPeer*>(self);
  // Only windows that are enabled now are recorded. When modal forms nest, closing the inner one
  // thus leaves disabled what the outer one had disabled. The hidden owner is skipped as
  // invisible.
  if (other != peer->window_ && IsWindowEnabled(other) && IsWindowVisible(other)) {
    EnableWindow(other, FALSE);
    peer->disabled_.push_back(other);
  }
  return TRUE;
}

// The first control marked as default wins. When there is none the result is null and *id is left
// as it was.
const ControlDesign* Win32FormPeer::DefaultButton(int* id) const {
  for (std::size_t i = 0; i < design_.controls.size(); ++i) {
    if (design_.controls[i].isDefault) {
      *id = kFirstControlId + static_cast<int>(i);
      return &design_.controls[i];
    }
  }
  return nullptr;
}

// Turns a command id into a click on a slot. If the click unloads the form, this peer is gone, so
// nothing here may touch a member after OnClick.
void Win32FormPeer::OnCommand(int id, int code) {
  if (id == IDCANCEL || id == IDOK) {  // Esc, or Enter with no default button
    for (std::size_t i = 0; i < design_.controls.size(); ++i) {
      const ControlDesign& c = design_.controls[i];
      if ((id == IDCANCEL && c.isCancel) || (id == IDOK && c.isDefault)) {
        form_.OnClick(i);
        return;
      }
    }
    return;
  }
  const int slot = id - kFirstControlId;
  if (slot < 0 || slot >= static_cast<int>(design_.controls.size())) return;
  const ControlKind kind = design_.controls[static_cast<std::size_t>(slot)].kind;
  // BN_CLICKED and the code of a menu choice are both 0; other notifications are ignored.
  if ((kind == ControlKind::CommandButton && code == BN_CLICKED) || (kind == ControlKind::Menu && code == 0))
    form_.OnClick(static_cast<std::size_t>(slot));
}

void Win32FormPeer::Paint() {
  PAINTSTRUCT paint;
  // BeginPaint also marks the area as painted; without it Windows would keep sending WM_PAINT.
  HDC dc = BeginPaint(window_, &paint);
  for (const ControlDesign& c : design_.controls) {
    if (c.kind != ControlKind::Line || !c.visible) continue;
    const int style = c.borderStyle == LineStyle::InsideSolid ? PS_INSIDEFRAME : PS_SOLID;
    // The width scales with the DPI but never falls below one pixel, so thin lines stay visible.
    GdiObject<HPEN> pen(CreatePen(style, std::max(1, MulDiv(c.borderWidth, dpi_, kDefaultDpi)),
                                  ColorRef(c.foreColor.value_or(0))));
    // Declared after the pen, so it goes out of scope first; GDI does not delete a pen that is
    // still selected into a device context.
    Selection selected(dc, pen.get());
    MoveToEx(dc, Px(c.from.x), Px(c.from.y), nullptr);
    LineTo(dc, Px(c.to.x), Px(c.to.y));
  }
  EndPaint(window_, &paint);
}

// Finds the peer through the window's user data. Messages before WM_NCCREATE, or after the
// destructor has cleared the data, find none and get the default handling. Setting window_ here
// gives Handle a valid handle before CreateWindowExW returns.
LRESULT CALLBACK Win32FormPeer::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* peer = static_cast<Win32FormPeer*>(create->lpCreateParams);
    peer->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(peer));
  }
  auto* peer = reinterpret_cast<Win32FormPeer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return peer ? peer->Handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32FormPeer::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    // IsDialogMessageW asks this to learn which button Enter presses. With no default button the
    // answer is 0, and Enter then arrives as IDOK.
    case DM_GETDEFID: {
      int id = 0;
      return DefaultButton(&id) ? MAKELRESULT(id, DC_HASDEFID) : 0;
    }
    case WM_CTLCOLORSTATIC: {
      const auto control = reinterpret_cast<HWND>(lParam);
      // An id below 100 gives a negative number, which wraps to a huge unsigned one, so the single
      // range check below catches it too.
      const auto slot = static_cast<std::size_t>(GetDlgCtrlID(control) - kFirstControlId);
      auto dc = reinterpret_cast<HDC>(wParam);
      SetBkMode(dc, TRANSPARENT);
      if (slot >= design_.controls.size()) return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      const ControlDesign& c = design_.controls[slot];
      if (c.foreColor) SetTextColor(dc, ColorRef(*c.foreColor));
      // The control's background is filled with the returned brush; the null brush paints nothing,
      // so what lies behind shows through. Both are system brushes that nobody has to delete.
      return reinterpret_cast<LRESULT>(c.backStyle == BackStyle::Transparent ? GetStockObject(NULL_BRUSH)
                                                                             : GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_PAINT:
      Paint();
      return 0;
    case WM_DPICHANGED: {
      // The new DPI is in the high word. Layout moves a manually placed form back to its design
      // position, so the suggested rectangle must be applied afterwards.
      Layout(HIWORD(wParam));
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_CLOSE:
      // No member may be used after this call. Returning 0 also keeps DefWindowProcW from
      // destroying the window itself.
      form_.OnCloseRequest();  // destroys this peer
      return 0;
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

}  // namespace

// Without a window, or where GetDpiForWindow does not exist, the answer is the DPI of the screen's
// device context.
int DpiOf(HWND window) {
  using ForWindow = UINT(WINAPI*)(HWND);
  if (window) {
    if (auto forWindow = SystemFunction<ForWindow>("user32.dll", "GetDpiForWindow")) return static_cast<int>(forWindow(window));
  }
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

}  // namespace rt::win32

namespace rt::platform {

std::unique_ptr<FormPeer> CreateFormPeer(Form& form) { return std::make_unique<win32::Win32FormPeer>(form); }

// Handles one message per call and blocks until there is one, so the caller has to loop.
void WaitForEvents() {
  MSG message;
  const BOOL got = GetMessageW(&message, nullptr, 0, 0);
  // GetMessageW gives 0 for WM_QUIT and -1 for an error. EndProgram does not return, so the code
  // below always has a real message.
  if (got == 0 || got == -1) EndProgram();
  // Enter, Esc and Tab work as in a dialog in whichever form is active.
  const HWND active = GetActiveWindow();
  // Handling the message can load or unload a form and so change g_peers; returning at once keeps
  // the loop from stepping on through a changed list.
  for (win32::Win32FormPeer* peer : win32::g_peers)
    if (peer->window() == active && IsDialogMessageW(active, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

MessageResult ShowMessageBox(const Text& prompt, MessageButtons /*only Ok*/, const Text& title) {
  HWND owner = GetActiveWindow();
  // The owner is disabled while the box is open. With no active window in this thread, the hidden
  // owner stands in.
  MessageBoxW(owner ? owner : win32::Owner(), win32::Wide(prompt).c_str(), win32::Wide(title).c_str(),
              MB_OK | MB_SETFOREGROUND);
  return MessageResult::Ok;
}

// ExitProcess ends the process on the spot: the stack is not unwound, so destructors of local
// objects in the callers do not run.
void EndProgram() { ExitProcess(0); }

}  // namespace rt::platform
