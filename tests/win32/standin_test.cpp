// The stand-in Win32's own dialog manager, which the layer's forms may be
// created through: an in-memory template read as documented.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "standin.h"

namespace {

// A pop-up dialog with no controls, made by the dialog manager from a
// template with no menu, class or title.
HWND EmptyDialog(DLGPROC procedure) {
  alignas(4) static const WORD empty[] = {LOWORD(WS_POPUP), HIWORD(WS_POPUP), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  return CreateDialogIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(empty), nullptr, procedure, 0);
}

// A template: a dialog with DS_SETFONT, then a push button and a static
// control, each DWORD aligned, with their class ordinals and titles.
std::vector<WORD> Template() {
  std::vector<WORD> t;
  const auto dword = [&](DWORD v) { t.push_back(static_cast<WORD>(v)), t.push_back(static_cast<WORD>(v >> 16)); };
  const auto string = [&](std::u16string_view s) {
    for (char16_t c : s) t.push_back(c);
    t.push_back(0);
  };
  dword(WS_POPUP | WS_CAPTION | DS_SETFONT | DS_ABSALIGN);
  dword(WS_EX_DLGMODALFRAME);
  t.push_back(2);  // cdit
  for (short v : {10, 20, 100, 50}) t.push_back(static_cast<WORD>(v));
  t.push_back(0), t.push_back(0);  // no menu, the default class
  string(u"Title");
  t.push_back(8);
  string(u"Segoe UI");
  const struct {
    DWORD style;
    WORD id, atom;
    std::u16string_view text;
  } items[] = {{WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 100, 0x0080, u"OK"}, {WS_VISIBLE | SS_LEFT, 101, 0x0082, u"Text"}};
  for (const auto& item : items) {
    if (t.size() % 2) t.push_back(0);
    dword(item.style);
    dword(WS_EX_CLIENTEDGE);  // not used for controls
    for (short v : {4, 4, 40, 14}) t.push_back(static_cast<WORD>(v));
    t.push_back(item.id);
    t.push_back(0xFFFF), t.push_back(item.atom);
    string(item.text);
    t.push_back(0);  // no creation data
  }
  return t;
}

INT_PTR CALLBACK TakeFocus(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

TEST(StandinDialogs, ATemplatesControlsAreMadeInItsOrderWithTheDialogsFontAndTheFocusOnTheFirstTabStop) {
  standin::Reset();
  const std::vector<WORD> t = Template();
  const int gdi = standin::LiveGdiObjects();
  const HWND dialog =
      CreateDialogIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(t.data()), nullptr, &TakeFocus, 0);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(standin::TextOf(dialog), u"Title");
  EXPECT_EQ(GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0)
      << "the template's extended style is not used to create the dialog (DLGTEMPLATE)";
  const auto children = standin::Children(dialog);
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(GetDlgCtrlID(children[0]), 100) << "the first item on top";
  EXPECT_EQ(standin::ClassOf(children[0]), u"BUTTON");
  EXPECT_EQ(standin::ClassOf(children[1]), u"STATIC");
  EXPECT_EQ(standin::TextOf(children[1]), u"Text");
  EXPECT_EQ(GetWindowLongPtrW(children[0], GWL_EXSTYLE), 0);
  EXPECT_EQ(std::u16string(standin::LogFontOf(standin::FontOf(children[1])).lfFaceName), u"Segoe UI");
  EXPECT_EQ(GetFocus(), children[0]);
  DestroyWindow(dialog);
  EXPECT_EQ(standin::LiveGdiObjects(), gdi) << "the dialog's font stays";
}

// Groups run from a control with WS_GROUP to the next one, round the list;
// the arrow keys move within the focused control's group, past hidden and
// disabled controls, and the push button they reach becomes the default one.
TEST(StandinDialogs, TheArrowKeysMoveTheFocusWithinItsGroupOnly) {
  standin::Reset();
  const HWND dialog = EmptyDialog(&TakeFocus);
  ASSERT_TRUE(dialog);
  const auto child = [dialog](const WCHAR* kind, DWORD style, int id) {
    return CreateWindowExW(0, kind, TEXT("x"), WS_CHILD | style, 0, 0, 10, 10, dialog,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  };
  // Each new child goes on top: made from the bottom up, so that the
  // z-order reads a to g.
  const HWND g = child(TEXT("BUTTON"), WS_VISIBLE | WS_GROUP, 7);
  const HWND f = child(TEXT("BUTTON"), WS_VISIBLE, 6);
  child(TEXT("BUTTON"), WS_VISIBLE | WS_DISABLED, 5);
  const HWND d = child(TEXT("STATIC"), WS_VISIBLE | WS_GROUP, 4);
  child(TEXT("BUTTON"), 0, 3);  // hidden
  const HWND b = child(TEXT("BUTTON"), WS_VISIBLE, 2);
  const HWND a = child(TEXT("BUTTON"), WS_VISIBLE | WS_GROUP | WS_TABSTOP, 1);
  ASSERT_EQ(standin::Children(dialog).front(), a);
  const struct {
    HWND from;
    BOOL previous;
    HWND to;
  } cases[] = {{a, FALSE, b}, {b, FALSE, a}, {a, TRUE, b}, {b, TRUE, a}, {d, FALSE, f},
               {f, FALSE, d}, {d, TRUE, f}, {f, TRUE, d}, {g, FALSE, g}, {g, TRUE, g}};
  for (const auto& c : cases)
    EXPECT_EQ(GetNextDlgGroupItem(dialog, c.from, c.previous), c.to)
        << GetDlgCtrlID(c.from) << (c.previous ? " back" : " on");

  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(a), TRUE);
  ASSERT_EQ(GetFocus(), a);
  MSG down{a, WM_KEYDOWN, VK_DOWN, 0, 0, {}};
  EXPECT_TRUE(IsDialogMessageW(dialog, &down));
  EXPECT_EQ(GetFocus(), b);
  EXPECT_EQ(standin::DefaultIdOf(dialog), 2) << "WM_NEXTDLGCTL sets the default control identifier";
  EXPECT_EQ(GetWindowLongW(b, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLongW(a, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  DestroyWindow(dialog);
}

// The default push button's border moves only with WM_NEXTDLGCTL:
// DM_SETDEFID sets the id alone, and focus restored on activation or set
// with SetFocus leaves the styles; Enter presses the focused push button,
// else the button the default id names.
int pressed = 0;
INT_PTR CALLBACK CountPresses(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) pressed = LOWORD(wParam);
  return message == WM_INITDIALOG;
}

TEST(StandinDialogs, OnlyWmNextdlgctlMovesTheDefaultBorderAndEnterPressesTheFocusedButton) {
  standin::Reset();
  const HWND dialog = EmptyDialog(&CountPresses);
  ASSERT_TRUE(dialog);
  const auto button = [dialog](int id) {
    return CreateWindowExW(0, TEXT("BUTTON"), TEXT("x"), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0,
                           10, 10, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  };
  const HWND two = button(2), one = button(1);
  const HWND check = CreateWindowExW(0, TEXT("STATIC"), TEXT("x"), WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                     0, 0, 10, 10, dialog, reinterpret_cast<HMENU>(3), nullptr, nullptr);
  const auto style = [](HWND b) { return static_cast<DWORD>(GetWindowLongW(b, GWL_STYLE)) & BS_TYPEMASK; };

  SendMessageW(dialog, DM_SETDEFID, 2, 0);
  EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(2, DC_HASDEFID));
  EXPECT_EQ(style(two), static_cast<DWORD>(BS_PUSHBUTTON)) << "DM_SETDEFID leaves the styles to the application";

  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(one), TRUE);
  EXPECT_EQ(style(one), static_cast<DWORD>(BS_DEFPUSHBUTTON));
  EXPECT_EQ(style(two), static_cast<DWORD>(BS_PUSHBUTTON));

  SetFocus(two);
  EXPECT_EQ(style(one), static_cast<DWORD>(BS_DEFPUSHBUTTON)) << "SetFocus leaves the border";
  EXPECT_EQ(style(two), static_cast<DWORD>(BS_PUSHBUTTON));
  const struct {
    HWND focus;
    int pressed;
  } cases[] = {{two, 2}, {one, 1}, {check, 1}};  // the static control: the default id, which WM_NEXTDLGCTL made 1
  for (const auto& c : cases) {
    SetFocus(c.focus);
    pressed = 0;
    MSG enter{c.focus, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    EXPECT_TRUE(IsDialogMessageW(dialog, &enter));
    EXPECT_EQ(pressed, c.pressed) << GetDlgCtrlID(c.focus);
  }

  SetFocus(two);
  SendMessageW(dialog, WM_ACTIVATE, WA_INACTIVE, 0);
  SendMessageW(dialog, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(GetFocus(), two) << "the focus restored";
  EXPECT_EQ(style(two), static_cast<DWORD>(BS_PUSHBUTTON)) << "and no style changed with it";
  EXPECT_EQ(style(one), static_cast<DWORD>(BS_DEFPUSHBUTTON));
  DestroyWindow(dialog);
}

// The dialog manager's state comes with its route alone: a window of the
// dialog class made with CreateWindowExW has no default id and keeps no
// focus across activation.
TEST(StandinDialogs, ADialogClassWindowMadeByCreateWindowHasNoDialogManagerState) {
  standin::Reset();
  const HWND made[] = {
      EmptyDialog(&TakeFocus),
      CreateWindowExW(0, TEXT("#32770"), TEXT(""), WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr)};
  for (const HWND dialog : made) {
    ASSERT_TRUE(dialog);
    const bool managed = dialog == made[0];
    const HWND ok = CreateWindowExW(0, TEXT("BUTTON"), TEXT("OK"), WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 10, 10,
                                    dialog, reinterpret_cast<HMENU>(IDOK), nullptr, nullptr);
    EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), managed ? MAKELRESULT(IDOK, DC_HASDEFID) : 0) << managed;
    SetFocus(nullptr);
    SendMessageW(dialog, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(GetFocus(), managed ? ok : dialog) << managed;  // DefWindowProc: the window itself
    DestroyWindow(dialog);
  }
}

// A style change is told with a STYLESTRUCT, whose styleNew WM_STYLECHANGING
// may change; the frame keeps the styles it was worked out from until
// SetWindowPos with SWP_FRAMECHANGED.
STYLESTRUCT changed{};
INT_PTR CALLBACK WatchStyles(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_STYLECHANGING && static_cast<int>(wParam) == GWL_STYLE)
    reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew |= WS_SYSMENU;  // taken as the new style
  if (message == WM_STYLECHANGED && static_cast<int>(wParam) == GWL_STYLE) changed = *reinterpret_cast<const STYLESTRUCT*>(lParam);
  return message == WM_INITDIALOG;
}

TEST(StandinWindows, AStyleChangeReachesTheFrameOnlyWithSwpFramechanged) {
  standin::Reset();
  const HWND window = EmptyDialog(&WatchStyles);
  ASSERT_TRUE(window);
  SetWindowPos(window, nullptr, 0, 0, 200, 100, SWP_NOZORDER | SWP_NOACTIVATE);
  const auto client = [window] {
    RECT r{};
    GetClientRect(window, &r);
    return r;
  };
  ASSERT_EQ(client().bottom, 100);
  SetWindowLongPtrW(window, GWL_STYLE, WS_POPUP | WS_CAPTION);
  EXPECT_EQ(changed.styleOld, static_cast<DWORD>(WS_POPUP));
  EXPECT_EQ(changed.styleNew, static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU));
  EXPECT_EQ(client().bottom, 100) << "the cached frame, without a caption";
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(client().bottom, 100) << "still, without SWP_FRAMECHANGED";
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  EXPECT_LT(client().bottom, 100) << "the caption, with SWP_FRAMECHANGED";
  DestroyWindow(window);
}

// DestroyWindow "also destroys the window's menu" and first its children; a
// menu SetMenu did not assign stays the caller's to destroy (DestroyMenu),
// and a child window the system cannot make is NULL with a last error.
TEST(StandinWindows, AWindowTakesItsMenuAndChildrenWithItAndFailuresLeaveTheMenuTheCallers) {
  standin::Reset();
  const int live = standin::LiveUserObjects(), bad = standin::BadReleases();
  HWND window = EmptyDialog(nullptr);
  ASSERT_TRUE(window);
  ASSERT_TRUE(CreateWindowExW(0, TEXT("STATIC"), TEXT(""), WS_CHILD, 0, 0, 10, 10, window, nullptr, nullptr, nullptr));
  HMENU menu = CreateMenu();
  ASSERT_TRUE(SetMenu(window, menu));
  EXPECT_EQ(GetMenu(window), menu);
  DestroyWindow(window);
  EXPECT_EQ(standin::LiveUserObjects(), live) << "the window, its child and its menu gone";
  EXPECT_FALSE(DestroyMenu(menu)) << "already destroyed with the window";
  EXPECT_EQ(standin::BadReleases(), bad + 1);

  window = EmptyDialog(nullptr);
  menu = CreateMenu();
  standin::Settings().setMenuFails = true;
  standin::Settings().childWindowsFail = true;
  EXPECT_FALSE(SetMenu(window, menu));
  EXPECT_EQ(GetMenu(window), nullptr);
  SetLastError(0);
  EXPECT_EQ(CreateWindowExW(0, TEXT("STATIC"), TEXT(""), WS_CHILD, 0, 0, 10, 10, window, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_NE(GetLastError(), 0u);
  DestroyWindow(window);
  EXPECT_TRUE(DestroyMenu(menu)) << "still the caller's";
  EXPECT_EQ(standin::LiveUserObjects(), live);
  EXPECT_EQ(standin::BadReleases(), bad + 1);
}

// WM_GETDPISCALEDSIZE's size comes in as the pending, linearly scaled one;
// the window's TRUE says it changed it, FALSE leaves it; WM_DPICHANGED's
// suggested rectangle has what came out.
SIZE seen{}, suggested{};
bool widen = false;
INT_PTR CALLBACK ScaleSize(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_GETDPISCALEDSIZE) {
    SIZE& size = *reinterpret_cast<SIZE*>(lParam);
    seen = size;
    if (!widen) return FALSE;
    size.cx += 10;
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
    return TRUE;
  }
  if (message == WM_DPICHANGED) {
    const RECT& r = *reinterpret_cast<const RECT*>(lParam);
    suggested = {r.right - r.left, r.bottom - r.top};
  }
  return message == WM_INITDIALOG;
}

TEST(StandinWindows, WmGetdpiscaledsizeStartsAtTheLinearlyScaledSize) {
  for (const bool handled : {false, true}) {
    standin::Reset();
    widen = handled;
    const HWND window = EmptyDialog(&ScaleSize);
    ASSERT_TRUE(window);
    SetWindowPos(window, nullptr, 0, 0, 200, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    standin::MoveToDpi(window, 144);
    EXPECT_EQ(seen.cx, 300) << handled;
    EXPECT_EQ(seen.cy, 150) << handled;
    EXPECT_EQ(suggested.cx, handled ? 310 : 300);
    EXPECT_EQ(suggested.cy, 150);
    DestroyWindow(window);
  }
}

// WM_SHOWWINDOW comes when ShowWindow changes the visibility, but not for
// SW_SHOWNORMAL.
TEST(StandinWindows, ShowWindowSendsWmShowwindowExceptForSwShownormal) {
  const struct {
    int command;
    bool told;
  } cases[] = {{SW_SHOWNORMAL, false}, {SW_SHOW, true}, {SW_SHOWNA, true}, {SW_SHOWMINIMIZED, true}};
  for (const auto& c : cases) {
    standin::Reset();
    const HWND window =
        CreateWindowExW(0, TEXT("#32770"), TEXT(""), WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    ShowWindow(window, SW_SHOWNA);  // takes the process's first show, which STARTUPINFO may replace
    ShowWindow(window, SW_HIDE);
    standin::ClearMessages();
    ShowWindow(window, c.command);
    const auto& sent = standin::Messages();
    EXPECT_EQ(std::any_of(sent.begin(), sent.end(), [](const standin::MessageRecord& m) { return m.message == WM_SHOWWINDOW; }),
              c.told)
        << c.command;
    EXPECT_TRUE(IsWindowVisible(window));
    DestroyWindow(window);
  }
}

// WC_ERR_INVALID_CHARS goes with CP_UTF8 (and 54936) only: with another
// code page the call fails with ERROR_INVALID_FLAGS.
TEST(StandinText, WcErrInvalidCharsIsRefusedOutsideUtf8) {
  const struct {
    UINT codePage;
    int size;  // 0: refused
  } cases[] = {{CP_UTF8, 2}, {1252, 0}};
  for (const auto& c : cases) {
    standin::Reset();
    SetLastError(0);
    const int size = WideCharToMultiByte(c.codePage, WC_ERR_INVALID_CHARS, TEXT("a"), -1, nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(size, c.size) << c.codePage;
    EXPECT_EQ(GetLastError(), c.size ? 0u : static_cast<DWORD>(ERROR_INVALID_FLAGS)) << c.codePage;
  }
}

// A box with no owner and MB_TASKMODAL disables the thread's top-level
// windows while it shows, and enables them again as it closes; without
// MB_TASKMODAL they stay as they were.
TEST(StandinBoxes, ATaskModalBoxWithNoOwnerDisablesTheThreadsTopLevelWindows) {
  for (const UINT type : {static_cast<UINT>(MB_OK | MB_TASKMODAL), static_cast<UINT>(MB_OK)}) {
    standin::Reset();
    const auto window = [] {
      return CreateWindowExW(0, TEXT("#32770"), TEXT(""), WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    };
    const HWND a = window(), b = window(), off = window();
    EnableWindow(off, FALSE);
    MessageBoxW(nullptr, TEXT("text"), TEXT("caption"), type);
    ASSERT_EQ(standin::MessageBoxes().size(), 1u);
    const auto& enabled = standin::MessageBoxes()[0].enabledTopLevel;
    const auto count = std::count_if(enabled.begin(), enabled.end(), [&](HWND w) { return w == a || w == b || w == off; });
    EXPECT_EQ(count, type & MB_TASKMODAL ? 0 : 2) << type;
    EXPECT_TRUE(IsWindowEnabled(a));
    EXPECT_TRUE(IsWindowEnabled(b));
    EXPECT_FALSE(IsWindowEnabled(off)) << "a window disabled before the box stays so";
    for (HWND w : {a, b, off}) DestroyWindow(w);
  }
}

// A window metrics change reaches each top-level window as Windows
// broadcasts it: SPI_SETNONCLIENTMETRICS, the area "WindowMetrics".
WPARAM action = 0;
std::u16string area;
INT_PTR CALLBACK HearSettings(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTINGCHANGE) {
    action = wParam;
    area = lParam ? reinterpret_cast<const char16_t*>(lParam) : u"";
  }
  return message == WM_INITDIALOG;
}

TEST(StandinSystem, AWindowMetricsChangeIsBroadcastAsWindowsSendsIt) {
  standin::Reset();
  const HWND window = EmptyDialog(&HearSettings);
  ASSERT_TRUE(window);
  standin::ChangeWindowMetrics(u"Tahoma");
  EXPECT_EQ(action, static_cast<WPARAM>(SPI_SETNONCLIENTMETRICS));
  EXPECT_EQ(area, u"WindowMetrics");
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  EXPECT_EQ(std::u16string(metrics.lfMessageFont.lfFaceName), u"Tahoma");
  DestroyWindow(window);
}

}  // namespace
