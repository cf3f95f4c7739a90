// The windows as people use them: the menu from the keyboard, the focus
// coming back, closing, windows destroyed from outside, and copying. Built
// twice: on a bare X server, and under openbox as users run it.
#include <gtest/gtest.h>

#include <X11/Xatom.h>

#include <string>

#include "notice_text.h"
#include "session.h"

using namespace xtest;

namespace {

// Return would press Command1 and end the program if the menu did not take it first, so the test
// checks both that About opened and that the program still runs.
TEST(KeyboardMenu, F10HighlightsAboutAndEnterOpensItWithoutEndingTheProgram) {
  Session run;
  ASSERT_NE(run.notice, 0u);
  Type("F10");
  EXPECT_EQ(Controls(run.notice)["About(1)"].state, "highlighted");
  Type("Return");
  const Window about = WaitWindow(run.program.pid(), kAbout);
  EXPECT_NE(about, 0u) << "Enter opened the highlighted menu entry";
  EXPECT_TRUE(run.program.Running()) << "Enter reached Command1";
  // Opening the entry also leaves the menu's keyboard mode, so the highlight must be gone while
  // the dialog is up.
  EXPECT_EQ(Controls(run.notice)["About(1)"].state, "");
}

// The keys are typed one after another, each pressed on its own rather than as a chord. The name
// becomes part of the test's name, so it must be unique and hold only characters gtest accepts
// there.
struct MenuKeys {
  std::string name;
  std::vector<std::string> keys;
  bool opens;
};

class KeyboardMenuKeys : public testing::TestWithParam<MenuKeys> {};

TEST_P(KeyboardMenuKeys, OpenAboutOrLeaveTheMenu) {
  Session run;
  for (const std::string& key : GetParam().keys) Type(key.c_str());
  if (GetParam().opens) {
    EXPECT_NE(WaitWindow(run.program.pid(), kAbout), 0u);
  } else {
    // A window that must not appear gives nothing to wait for. Searched for at once, it could be
    // missed only because it had not opened yet.
    Settle();
    EXPECT_TRUE(FindWindows(run.program.pid(), kAbout).empty());
    EXPECT_EQ(Controls(run.notice)["About(1)"].state, "") << "menu mode left";
    EXPECT_EQ(Controls(run.notice)["Command1"].state, "focused");
  }
  EXPECT_TRUE(run.program.Running());
}

// The first key enters the menu and the second decides: F10 then Down opens About, while F10 then
// F10 leaves the menu and gives Command1 the focus back.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardMenuKeys,
    testing::Values(MenuKeys{"AltThenSpace", {"Alt_L", "space"}, true}, MenuKeys{"F10ThenDown", {"F10", "Down"}, true},
                    MenuKeys{"RightAltThenEnter", {"Alt_R", "Return"}, true},
                    MenuKeys{"F10ThenKeypadEnter", {"F10", "KP_Enter"}, true},
                    MenuKeys{"F10ThenKeypadDown", {"F10", "KP_Down"}, true},
                    MenuKeys{"RightAltTwice", {"Alt_R", "Alt_R"}, false},
                    MenuKeys{"F10ThenEscape", {"F10", "Escape"}, false},
                    MenuKeys{"F10Twice", {"F10", "F10"}, false}, MenuKeys{"AltTwice", {"Alt_L", "Alt_L"}, false}),
    [](const auto& info) { return info.param.name; });

// The parameter is the way About is closed. "Click" and "WindowManagersClose" are handled by name;
// any other value is typed as a key, so it must be a key name.
class FocusComesBack : public testing::TestWithParam<std::string> {};

TEST_P(FocusComesBack, ToOkAfterAboutClosesAndTheNextKeyPressesIt) {
  Session run;
  const Window about = run.OpenAbout();
  ASSERT_NE(about, 0u);
  // Type names no window, so a key sent before About has the focus could reach the notice window
  // instead.
  ASSERT_TRUE(WaitFocus(about));
  const std::string& route = GetParam();
  if (route == "Click")
    ClickControl(about, Controls(about)["cmdOK"], 0);
  else if (route == "WindowManagersClose")
    CloseWindow(about);
  else
    Type(route.c_str());
  ASSERT_TRUE(WaitGone(run.program.pid(), kAbout));
  EXPECT_TRUE(WaitFocus(run.notice)) << "the notice window is active again";
  EXPECT_EQ(Controls(run.notice)["Command1"].state, "focused");
  // The key that presses OK varies with the route: KP_Enter after KP_Enter, Return after Return or
  // Escape, and space after Click or WindowManagersClose.
  Type(route == "KP_Enter" ? "KP_Enter" : route == "Return" || route == "Escape" ? "Return" : "space");
  EXPECT_EQ(run.program.WaitExit(), 0) << "OK took the key";
}

INSTANTIATE_TEST_SUITE_P(EachRoute, FocusComesBack,
                         testing::Values("Return", "KP_Enter", "Escape", "Click", "WindowManagersClose"),
                         [](const auto& info) { return info.param; });

// A window manager that has gone may leave its check window's name on the
// root: the program then finds no window manager, and gives the focus back itself.
TEST(FocusComesBack, EvenWhenAWindowManagerLeftItsMarkBehind) {
  // The skip comes before the root property is touched, so a running window manager keeps its own
  // mark.
  if (VirtualDisplay::Get().windowManaged()) GTEST_SKIP() << "for a display without a window manager";
  Display* d = VirtualDisplay::Get().display();
  const Window gone = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  XChangeProperty(d, DefaultRootWindow(d), check, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&gone), 1);
  // The property holds only the window's number, so it outlives the window and now names one that
  // does not exist. The XSync makes the server process this before the program starts and looks.
  XDestroyWindow(d, gone);
  XSync(d, False);
  {
    // The inner block ends the session before the property is deleted, so the program sees the
    // stale mark for its whole life.
    Session run;
    const Window about = run.OpenAbout();
    ASSERT_NE(about, 0u);
    Type("Escape");
    ASSERT_TRUE(WaitGone(run.program.pid(), kAbout));
    EXPECT_TRUE(WaitFocus(run.notice));
    Type("Return");
    EXPECT_EQ(run.program.WaitExit(), 0);
  }
  // The root window outlives this test, and a mark left on it would reach later programs on the
  // same display.
  XDeleteProperty(d, DefaultRootWindow(d), check);
  XSync(d, False);
}

// A minimized window has no taskbar button to come back from: it comes back
// by itself, and the program works on.
TEST(Minimizing, BringsTheWindowsBackAtOnce) {
  Session run;
  const Window about = run.OpenAbout();
  ASSERT_NE(about, 0u);
  Minimize(about);
  EXPECT_TRUE(WaitFor([&] { return Viewable(about) && Viewable(run.notice); })) << "both windows are shown again";
  Type("Escape");
  ASSERT_TRUE(WaitGone(run.program.pid(), kAbout));
  Minimize(run.notice);
  EXPECT_TRUE(WaitFor([&] { return Viewable(run.notice); }));
  // The click is shifted by the menu's height, whereas clicks in About, which passes 0, need no
  // shift.
  ClickControl(run.notice, Controls(run.notice)["Command1"], run.menuHeight);
  EXPECT_EQ(run.program.WaitExit(), 0);
}

// The same close request is sent to the notice window twice: the first must leave the program and
// its single About dialog in place, the second, with About gone, must end it.
TEST(Closing, TheNoticeWindowIgnoresItWhileAboutIsOpenAndOtherwiseEndsWithStatusZero) {
  Session run;
  const Window about = run.OpenAbout();
  ASSERT_NE(about, 0u);
  CloseWindow(run.notice);
  EXPECT_TRUE(run.program.Running());
  EXPECT_EQ(FindWindows(run.program.pid(), kAbout).size(), 1u);
  CloseWindow(about);
  ASSERT_TRUE(WaitGone(run.program.pid(), kAbout));
  CloseWindow(run.notice);  // the program returns from its event loop
  EXPECT_EQ(run.program.WaitExit(), 0);
}

// Opening About a second time shows that the program does not hold on to the window it lost.
TEST(DestroyedFromOutside, TheDialogCountsAsUnloadedAndOpensAgain) {
  Session run;
  const Window about = run.OpenAbout();
  ASSERT_NE(about, 0u);
  DestroyWindow(about);
  ASSERT_TRUE(WaitGone(run.program.pid(), kAbout));
  EXPECT_TRUE(run.program.Running());
  const Window again = run.OpenAbout();
  ASSERT_NE(again, 0u) << "the notice window works on";
  Type("Escape");
  ASSERT_TRUE(WaitGone(run.program.pid(), kAbout));
  ClickControl(run.notice, Controls(run.notice)["Command1"], run.menuHeight);
  EXPECT_EQ(run.program.WaitExit(), 0);
}

// About is open here, a state in which a close request to the notice window is ignored; losing the
// window itself must still end the program.
TEST(DestroyedFromOutside, TheNoticeWindowEndsTheProgramWithStatusZero) {
  Session run;
  ASSERT_NE(run.OpenAbout(), 0u);
  DestroyWindow(run.notice);
  EXPECT_EQ(run.program.WaitExit(), 0);
}

TEST(Copy, CtrlCOrCtrlInsertPutsTheVisibleTextsOnTheClipboard) {
  Session run;
  Type("Insert", true);
  EXPECT_EQ(ClipboardText(), NoticeText()) << "never the credit";
  const Window about = run.OpenAbout();
  // The copy comes from the window that has the focus; without this wait Ctrl+C could copy the
  // notice's text again.
  ASSERT_TRUE(WaitFocus(about));
  Type("c", true);
  EXPECT_EQ(ClipboardText(), AboutText());
  EXPECT_TRUE(run.program.Running());
}

// The menu bar the runtime draws has every key first: in its keyboard mode
// Ctrl+C is the menu's, and copies only once the mode is left.
TEST(Copy, CtrlCInTheMenusKeyboardModeIsTheMenusAndCopiesNothing) {
  Session run;
  Type("F10");
  Type("c", true);
  EXPECT_EQ(ClipboardText(), std::nullopt);
  // The highlight shows that Ctrl+C did not end the keyboard mode either; Escape does that next.
  EXPECT_EQ(Controls(run.notice)["About(1)"].state, "highlighted");
  Type("Escape");
  Type("c", true);
  EXPECT_EQ(ClipboardText(), NoticeText());
  EXPECT_TRUE(run.program.Running());
}

TEST(Copy, TheMessageBoxCopiesItsTextWithEitherCopyKey) {
  for (const char* key : {"c", "Insert"}) {
    SCOPED_TRACE(key);
    Program probe(SYSINFO_PROBE, {"PELLORN_REGISTRY="});
    const Window box = WaitWindow(probe.pid(), "Pellorn");
    ASSERT_TRUE(WaitFocus(box));
    // Each key gets a fresh probe, and this check rules out text left from the round before, which
    // would let the second key pass without copying.
    ASSERT_EQ(ClipboardText(), std::nullopt) << "nothing copied yet";
    Type(key, true);
    EXPECT_EQ(ClipboardText(), "Les informations syst\xC3\xA8me ne sont pas disponibles actuellement\n");
    Type("Return");
    EXPECT_EQ(probe.WaitExit(), 0);
  }
}

}  // namespace
