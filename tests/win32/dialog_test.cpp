// The forms as the dialog manager makes and runs them, through the Windows
// layer on the stand-in Win32: the template route and the styles, the
// default button, the stacking in reading order, a DPI change under
// per-monitor v1, which setting changes lay a form out again, the message
// box's owner and flags, and the system folder under WOW64.
#include "session.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "rt/forms.h"

namespace {

bool IsDefaultPushButton(HWND button) {
  return (static_cast<DWORD>(GetWindowLongW(button, GWL_STYLE)) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

int MessagesTo(HWND window, UINT message) {
  const auto& all = standin::Messages();
  return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const standin::MessageRecord& m) {
    return m.window == window && m.message == message;
  }));
}

class Dialog : public Win32Session {
 protected:
  // The controls' names, top of the z-order first, for the controls that
  // are windows (lines are painted by the form, menus are in its menu bar).
  static std::vector<std::string> StackedNames(rt::Form& form, HWND window) {
    std::vector<std::string> names;
    for (HWND child : standin::Children(window)) {
      for (const rt::ControlDesign& c : form.Design().controls)
        if (c.kind != rt::ControlKind::Line && c.kind != rt::ControlKind::Menu && Control(form, c.name, c.index) == child)
          names.push_back(c.name);
    }
    return names;
  }
  static std::vector<std::string> PlannedNames(rt::Form& form) {
    std::vector<std::string> names;
    for (std::size_t slot : rt::LayoutAt(form.Design(), rt::kDefaultDpi, false).stacking) {
      const rt::ControlDesign& c = form.Design().controls[slot];
      if (c.kind != rt::ControlKind::Line) names.push_back(c.name);
    }
    return names;
  }
  // Runs `program` on the stand-in, with the application's identity.
  void RunAlone(std::function<void()> program) {
    program_ = std::make_unique<rt::Program>(app::Info());
    run_ = std::make_unique<standin::Run>(std::move(program));
  }
};

// Only the dialog manager sends WM_INITDIALOG, so the forms came through it.
TEST_F(Dialog, BothFormsAreMadeByTheDialogManagerWithTheirStylesExactlyAsPlanned) {
  Start();
  OpenAbout();
  const struct {
    HWND window;
    DWORD style, exStyle;
  } forms[] = {{Notice(), WS_POPUP, 0}, {About(), WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME}};
  for (const auto& f : forms) {
    ASSERT_TRUE(f.window);
    EXPECT_EQ(standin::ClassOf(f.window), u"#32770");
    EXPECT_EQ(MessagesTo(f.window, WM_INITDIALOG), 1);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(f.window, GWL_STYLE)) & ~WS_VISIBLE & ~WS_DISABLED, f.style);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(f.window, GWL_EXSTYLE)), f.exStyle);
  }
}

// CW_USEDEFAULT places only an overlapped window; the notice window goes
// where it puts one.
TEST_F(Dialog, TheNoticeWindowIsWhereTheSystemPutsANewOverlappedWindow) {
  Start();
  const HWND probe = CreateWindowExW(0, TEXT("STATIC"), TEXT(""), WS_OVERLAPPED, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0,
                                     nullptr, nullptr, nullptr, nullptr);
  RECT system{}, notice{};
  GetWindowRect(probe, &system);
  DestroyWindow(probe);
  GetWindowRect(Notice(), &notice);
  EXPECT_NE(system.left, 0) << "the stand-in's default position is not the corner";
  EXPECT_EQ(notice.left, system.left);
  EXPECT_EQ(notice.top, system.top);
}

// The focused push button is the default one, as WM_NEXTDLGCTL makes it:
// the notice window's OK has no default role in the design, yet Enter
// presses it, so it carries BS_DEFPUSHBUTTON.
TEST_F(Dialog, TheFocusedOkIsTheDefaultPushButtonOnBothForms) {
  Start();
  const HWND ok = Control(rt::Instance<Orvel>(), "Command1");
  EXPECT_EQ(GetFocus(), ok);
  EXPECT_TRUE(IsDefaultPushButton(ok));
  OpenAbout();
  const HWND aboutOk = Control(rt::Instance<frmAbout>(), "cmdOK");
  EXPECT_EQ(GetFocus(), aboutOk);
  EXPECT_TRUE(IsDefaultPushButton(aboutOk));
  Press(VK_ESCAPE);
  EXPECT_EQ(GetFocus(), ok) << "the focus back on OK";
  EXPECT_TRUE(IsDefaultPushButton(ok)) << "and OK the default push button again";
}

// About's OK is the design's default button: DM_SETDEFID gives it to the
// dialog manager, which draws it so. Enter on a control that is no push
// button presses it too, as the engine decides (rt::ButtonForKey), before
// the dialog manager sees the key: it sends no command of its own for it.
TEST_F(Dialog, AboutsDefaultButtonIsSetByDmSetdefidAndEnterOnAnotherControlPressesIt) {
  Start();
  OpenAbout();
  const HWND ok = Control(rt::Instance<frmAbout>(), "cmdOK");
  const auto& sent = standin::Messages();
  const bool set = std::any_of(sent.begin(), sent.end(), [&](const standin::MessageRecord& m) {
    return m.window == About() && m.message == DM_SETDEFID && static_cast<int>(m.wParam) == GetDlgCtrlID(ok);
  });
  EXPECT_TRUE(set);
  EXPECT_EQ(standin::DefaultIdOf(About()), GetDlgCtrlID(ok));

  const HWND about = About();
  const auto children = standin::Children(about);
  const auto label = std::find_if(children.begin(), children.end(),
                                  [](HWND c) { return standin::ClassOf(c) != u"BUTTON"; });
  ASSERT_NE(label, children.end());
  SetFocus(*label);
  standin::ClearMessages();
  Press(VK_RETURN);
  EXPECT_FALSE(About()) << "Enter closed About";
  EXPECT_FALSE(Running().Ended());
  const auto& after = standin::Messages();
  EXPECT_FALSE(std::any_of(after.begin(), after.end(), [&](const standin::MessageRecord& m) {
    return m.window == about && (m.message == WM_COMMAND || m.message == DM_GETDEFID);
  })) << "the dialog manager's own Enter";
}

// Screen readers list a window's children in z-order: the plan's reading
// order, each frame (and "Member :") below what it holds.
TEST_F(Dialog, TheControlsAreStackedInReadingOrderWithEveryFrameBelowWhatItHolds) {
  Start();
  const std::vector<std::string> notice = StackedNames(rt::Instance<Orvel>(), Notice());
  EXPECT_EQ(notice, PlannedNames(rt::Instance<Orvel>()));
  for (const rt::ControlDesign& c : DesignOf(rt::Instance<Orvel>()).controls) {
    if (!c.container) continue;
    const auto at = [&](std::string_view name) { return std::find(notice.begin(), notice.end(), name) - notice.begin(); };
    EXPECT_LT(at(c.name), at(c.container)) << c.name << " below its frame";
  }
  OpenAbout();
  EXPECT_EQ(StackedNames(rt::Instance<frmAbout>(), About()), PlannedNames(rt::Instance<frmAbout>()));
}

// Per-monitor v1 (Windows 10 before 1703) scales the suggested rectangle's
// caption and borders too, which keep the system's metrics: the window
// takes the suggested corner and the plan's frame.
TEST_F(Dialog, PerMonitorV1ADpiChangeTakesTheSuggestedCornerAndThePlansFrameNotTheSuggestedSize) {
  standin::Settings().version = standin::Version::Windows10v1607;
  standin::Settings().awareness = DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE;
  Start();
  OpenAbout();
  const DWORD style = static_cast<DWORD>(GetWindowLongW(About(), GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(About(), GWL_EXSTYLE));
  const rt::FormLayout plan = rt::LayoutAt(DesignOf(rt::Instance<frmAbout>()), 192, false);
  RECT frame{0, 0, plan.clientWidth, plan.clientHeight};
  AdjustWindowRectEx(&frame, style & ~WS_VISIBLE, FALSE, exStyle);  // the system's metrics
  RECT suggested{300, 200, 300 + 2 * (frame.right - frame.left) + 17, 200 + 2 * (frame.bottom - frame.top) + 9};
  SendMessageW(About(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
  RECT after{};
  GetWindowRect(About(), &after);
  EXPECT_EQ(after.left, 300);
  EXPECT_EQ(after.top, 200);
  EXPECT_EQ(after.right - after.left, frame.right - frame.left);
  EXPECT_EQ(after.bottom - after.top, frame.bottom - frame.top);
  RECT client{};
  GetClientRect(About(), &client);
  EXPECT_EQ(client.right, plan.clientWidth);
  EXPECT_EQ(client.bottom, plan.clientHeight);
}

// Under per-monitor v2 the dialog manager would scale a dialog itself on a
// DPI change; the plan lays both forms out instead, so each turns that off
// where Windows has the switch (10 1703 on), and runs without it before.
TEST_F(Dialog, TheDialogManagersOwnDpiScalingIsTurnedOffWhereWindowsHasTheSwitch) {
  for (const auto version : {standin::Version::Windows10v1703, standin::Version::Windows10v1607}) {
    const bool hasIt = version == standin::Version::Windows10v1703;
    SCOPED_TRACE(hasIt ? "1703" : "1607");
    SetUp();
    standin::Settings().version = version;
    Start();
    OpenAbout();
    ASSERT_TRUE(About());
    constexpr int kDisableAll = 1;  // DDC_DISABLE_ALL
    for (HWND form : {Notice(), About()}) EXPECT_EQ(standin::DialogDpiChangeBehavior(form), hasIt ? kDisableAll : 0);
    TearDown();
  }
}

struct SettingCase {
  const char* name;
  UINT action;
  const char16_t* area;  // lParam
  bool laidOut;
};

class SettingChange : public Dialog, public testing::WithParamInterface<SettingCase> {};

// Windows 10 and 11 broadcast WM_SETTINGCHANGE often; only the window
// metrics and fonts, and high contrast, change what a form is drawn with.
// A program that changes the metrics sends wParam 0 and names the area.
TEST_P(SettingChange, LaysTheFormOutAgainOnlyForWhatChangesThePlan) {
  Start();
  const HWND label = Control(rt::Instance<Orvel>(), "Label1");
  standin::ClearMessages();
  standin::ClearPaintings();
  standin::BroadcastSettingChange(GetParam().action, GetParam().area);
  Running().Resume();
  EXPECT_EQ(MessagesTo(label, WM_SETFONT) > 0, GetParam().laidOut) << "the label's font set again";
  EXPECT_EQ(LastText(label).has_value(), GetParam().laidOut) << "the label painted again";
}

// The broadcast Windows sends when the user changes the window metrics:
// the forms take the new message font.
TEST_F(Dialog, AWindowMetricsChangeGivesTheFormsTheNewMessageFont) {
  Start();
  const HWND label = Control(rt::Instance<Orvel>(), "Label1");
  standin::ClearMessages();
  standin::ClearPaintings();
  standin::ChangeWindowMetrics(u"Tahoma");
  Running().Resume();
  EXPECT_GT(MessagesTo(label, WM_SETFONT), 0) << "the label's font set again";
  EXPECT_TRUE(LastText(label).has_value()) << "the label painted again";
  EXPECT_EQ(std::u16string(standin::LogFontOf(standin::FontOf(label)).lfFaceName), u"Tahoma");
}

INSTANTIATE_TEST_SUITE_P(Actions, SettingChange,
                         testing::Values(SettingCase{"NonClientMetrics", SPI_SETNONCLIENTMETRICS, nullptr, true},
                                         SettingCase{"HighContrast", SPI_SETHIGHCONTRAST, nullptr, true},
                                         SettingCase{"WorkArea", SPI_SETWORKAREA, nullptr, false},
                                         SettingCase{"IconTitleFont", SPI_SETICONTITLELOGFONT, nullptr, false},
                                         SettingCase{"IconTitleFontInTheMetricsArea", SPI_SETICONTITLELOGFONT,
                                                     u"WindowMetrics", false},
                                         SettingCase{"FontSmoothing", SPI_SETFONTSMOOTHING, nullptr, false},
                                         SettingCase{"PolicyOrLocale", 0, nullptr, false},
                                         SettingCase{"Locale", 0, u"intl", false},
                                         SettingCase{"ProgramsWindowMetrics", 0, u"WindowMetrics", true},
                                         SettingCase{"ProgramsWindowMetricsInAnyCase", 0, u"windowMETRICS", true},
                                         SettingCase{"AnAreaThatOnlyStartsLikeIt", 0, u"WindowMetricsX", false},
                                         SettingCase{"APartOfTheArea", 0, u"WindowMetric", false},
                                         SettingCase{"AnAreaUnlikeItInOneLetter", 0, u"WindowMetricz", false}),
                         [](const testing::TestParamInfo<SettingCase>& info) { return std::string(info.param.name); });

// A box with no form to own it is a window of its own (hWnd NULL: no
// owner), which the taskbar and Alt+Tab reach, task-modal and asking for
// the foreground; with a form, that form owns it.
TEST_F(Dialog, AMessageBoxWithNoActiveFormHasNoOwnerComesToTheFrontAndIsTaskModal) {
  RunAlone([] {
    rt::ShowMessage(u"Les informations système ne sont pas disponibles actuellement");
    rt::platform::EndProgram(0);
  });
  ASSERT_EQ(standin::MessageBoxes().size(), 1u);
  const standin::Box& box = standin::MessageBoxes()[0];
  EXPECT_EQ(box.owner, nullptr);
  EXPECT_EQ(box.type & MB_TASKMODAL, static_cast<UINT>(MB_TASKMODAL));
  EXPECT_EQ(box.type & MB_SETFOREGROUND, static_cast<UINT>(MB_SETFOREGROUND));
  EXPECT_EQ(box.type & 0xFFu, static_cast<UINT>(MB_OK)) << "OK alone, and no icon";
  EXPECT_TRUE(box.foreground);
  EXPECT_EQ(box.caption, u"Pellorn");
  EXPECT_TRUE(box.enabledTopLevel.empty()) << "no window of the program takes input while it shows";
}

TEST_F(Dialog, AMessageBoxOverAFormIsOwnedByItAndModalToItAlone) {
  HWND owner = nullptr;
  RunAlone([&owner] {
    rt::Instance<Orvel>().Show();
    owner = rt::win32::WindowOf(*rt::Instance<Orvel>().Peer());
    rt::ShowMessage(u"text");
    rt::platform::EndProgram(0);
  });
  ASSERT_EQ(standin::MessageBoxes().size(), 1u);
  const standin::Box& box = standin::MessageBoxes()[0];
  ASSERT_TRUE(owner);
  EXPECT_EQ(box.owner, owner);
  EXPECT_EQ(box.type & MB_TASKMODAL, 0u);
  EXPECT_EQ(box.type & MB_SETFOREGROUND, static_cast<UINT>(MB_SETFOREGROUND));
  EXPECT_FALSE(box.ownerEnabled) << "the box disables its owner";
}

struct FolderCase {
  const char* name;
  bool wow64;
  std::u16string registered, started;
};

class SystemFolder : public Dialog, public testing::WithParamInterface<FolderCase> {};

// A 32-bit process on 64-bit Windows reaches the system folder itself
// through Sysnative (File System Redirector); nothing turns redirection
// off, so no DLL is loaded from the wrong folder meanwhile.
TEST_P(SystemFolder, StartSysInfoStartsTheToolTheRegistryNamesWithRedirectionLeftOn) {
  const FolderCase& c = GetParam();
  standin::Settings().wow64 = c.wow64;
  for (const char16_t* file : {u"C:\\Windows\\System32\\msinfo32.exe", u"C:\\Program Files\\Tools\\msinfo32.exe",
                               u"C:\\Windows\\System32Tools\\msinfo32.exe"})
    standin::AddFile(file);
  const std::u16string key = u"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
  standin::AddKey(HKEY_LOCAL_MACHINE, key);
  standin::SetValue(HKEY_LOCAL_MACHINE, key, u"PATH", REG_SZ, rt::ToUtf16Le(c.registered + u'\0'));
  RunAlone([] {
    rt::Instance<frmAbout>().StartSysInfo();
    rt::platform::EndProgram(0);
  });
  EXPECT_TRUE(standin::MessageBoxes().empty()) << "the tool was found";
  ASSERT_EQ(standin::StartedProcesses().size(), 1u);
  EXPECT_EQ(standin::StartedProcesses()[0].application, c.started);
  EXPECT_EQ(standin::StartedProcesses()[0].commandLine, u"\"" + c.registered + u"\"")
      << "the program's own first argument, the path as given, which a 64-bit program can use";
  EXPECT_EQ(standin::StartedProcesses()[0].redirected, c.wow64) << "redirection stays on under WOW64";
  EXPECT_EQ(standin::RedirectionToggles(), 0);
  EXPECT_EQ(standin::LoadsWhileUnredirected(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SystemFolder,
    testing::Values(
        FolderCase{"Wow64SystemFolder", true, u"C:\\Windows\\System32\\msinfo32.exe",
                   u"C:\\Windows\\Sysnative\\msinfo32.exe"},
        FolderCase{"Wow64SystemFolderInAnyCase", true, u"c:\\WINDOWS\\system32\\msinfo32.exe",
                   u"C:\\Windows\\Sysnative\\msinfo32.exe"},
        FolderCase{"Wow64ElsewhereAsItStands", true, u"C:\\Program Files\\Tools\\msinfo32.exe",
                   u"C:\\Program Files\\Tools\\msinfo32.exe"},
        FolderCase{"Wow64AFolderThatOnlyStartsLikeIt", true, u"C:\\Windows\\System32Tools\\msinfo32.exe",
                   u"C:\\Windows\\System32Tools\\msinfo32.exe"},
        FolderCase{"Native32BitAsItStands", false, u"C:\\Windows\\System32\\msinfo32.exe",
                   u"C:\\Windows\\System32\\msinfo32.exe"}),
    [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// The search of the second location goes through Sysnative too.
TEST_F(Dialog, UnderWow64TheSecondLocationsFolderIsSearchedAndStartedThroughSysnative) {
  standin::Settings().wow64 = true;
  standin::AddFile(u"C:\\Windows\\System32\\MSINFO32.EXE");
  const std::u16string key = u"SOFTWARE\\Microsoft\\Shared Tools Location";
  standin::AddKey(HKEY_LOCAL_MACHINE, key);
  standin::SetValue(HKEY_LOCAL_MACHINE, key, u"MSINFO", REG_SZ,
                    rt::ToUtf16Le(std::u16string(u"C:\\Windows\\System32") + u'\0'));
  RunAlone([] {
    rt::Instance<frmAbout>().StartSysInfo();
    rt::platform::EndProgram(0);
  });
  EXPECT_TRUE(standin::MessageBoxes().empty()) << "the tool was found";
  ASSERT_EQ(standin::StartedProcesses().size(), 1u);
  EXPECT_EQ(standin::StartedProcesses()[0].application, u"C:\\Windows\\Sysnative\\MSINFO32.EXE");
  EXPECT_EQ(standin::StartedProcesses()[0].commandLine.find(u"Sysnative"), std::u16string::npos);
  EXPECT_EQ(standin::RedirectionToggles(), 0);
}

}  // namespace
