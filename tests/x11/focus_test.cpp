// The windows as people use them: the menu from the keyboard, the focus
// coming back, closing, windows destroyed from outside, and copying. Built
// twice: on a bare X server, and under openbox as users run it.
#include <gtest/gtest.h>

#include <X11/Xatom.h>

#include <string>

#include "xsession.h"

using namespace xtest;

namespace {

const std::string kNotice = "Tolvarine";
const std::string kAbout = "\xC3\x80 propos de Pellorn";

// Waits for a new window of `pid`. It takes the focus by itself: from the
// window manager, or on a bare server from the program.
Window Appears(pid_t pid, const std::string& name) { return WaitWindow(pid, name); }

struct Started {
  Started() : program(PELLORN_BINARY) {
    notice = Appears(program.pid(), kNotice);
    WaitFocus(notice);
  }
  // The focus comes to `w` by itself: from the window manager, or from the program.
  static bool WaitFocus(Window w) {
    for (int i = 0; i < 500; ++i) {  // returns as soon as it holds; the bound only ends a failure
      if (FocusedWindow() == w) return true;
      Settle(std::chrono::milliseconds(10));
    }
    return false;
  }
  Window OpenAboutFromMenu() {
    const Control about = Controls(notice)["About(1)"];
    Click(notice, about.rect.x + about.rect.w / 2, menuHeight / 2);
    return Appears(program.pid(), kAbout);
  }
  Program program;
  Window notice = 0;
  const int menuHeight = 20;  // 300 twips at 96 DPI
};

TEST(KeyboardMenu, F10HighlightsAboutAndEnterOpensItWithoutEndingTheProgram) {
  Started run;
  ASSERT_NE(run.notice, 0u);
  Type("F10");
  EXPECT_EQ(Controls(run.notice)["About(1)"].state, "highlighted");
  Type("Return");
  const Window about = WaitWindow(run.program.pid(), kAbout);
  EXPECT_NE(about, 0u) << "Enter opened the highlighted menu entry";
  EXPECT_TRUE(run.program.Running()) << "Enter reached Command1";
  EXPECT_EQ(Controls(run.notice)["About(1)"].state, "");
}

struct MenuKeys {
  std::string name;
  std::vector<std::string> keys;
  bool opens;
};

class KeyboardMenuKeys : public testing::TestWithParam<MenuKeys> {};

TEST_P(KeyboardMenuKeys, OpenAboutOrLeaveTheMenu) {
  Started run;
  for (const std::string& key : GetParam().keys) Type(key.c_str());
  if (GetParam().opens) {
    EXPECT_NE(WaitWindow(run.program.pid(), kAbout), 0u);
  } else {
    Settle();
    EXPECT_TRUE(FindWindows(run.program.pid(), kAbout).empty());
    EXPECT_EQ(Controls(run.notice)["About(1)"].state, "") << "menu mode left";
    EXPECT_EQ(Controls(run.notice)["Command1"].state, "focused");
  }
  EXPECT_TRUE(run.program.Running());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardMenuKeys,
    testing::Values(MenuKeys{"AltThenSpace", {"Alt_L", "space"}, true}, MenuKeys{"F10ThenDown", {"F10", "Down"}, true},
                    MenuKeys{"F10ThenEscape", {"F10", "Escape"}, false},
                    MenuKeys{"F10Twice", {"F10", "F10"}, false}, MenuKeys{"AltTwice", {"Alt_L", "Alt_L"}, false}),
    [](const auto& info) { return info.param.name; });

class FocusComesBack : public testing::TestWithParam<std::string> {};

TEST_P(FocusComesBack, ToOkAfterAboutClosesAndTheNextKeyPressesIt) {
  Started run;
  const Window about = run.OpenAboutFromMenu();
  ASSERT_NE(about, 0u);
  ASSERT_TRUE(Started::WaitFocus(about));
  const std::string& route = GetParam();
  if (route == "Click")
    ClickControl(about, Controls(about)["cmdOK"], 0);
  else if (route == "WindowManagersClose")
    CloseWindow(about);
  else
    Type(route.c_str());
  ASSERT_TRUE(WaitGone(run.program.pid(), kAbout));
  EXPECT_TRUE(Started::WaitFocus(run.notice)) << "the notice window is active again";
  EXPECT_EQ(Controls(run.notice)["Command1"].state, "focused");
  Type(route == "Return" || route == "Escape" ? "Return" : "space");
  EXPECT_EQ(run.program.WaitExit(), 0) << "OK took the key";
}

INSTANTIATE_TEST_SUITE_P(EachRoute, FocusComesBack, testing::Values("Return", "Escape", "Click", "WindowManagersClose"),
                         [](const auto& info) { return info.param; });

// A window manager that has gone may leave its check window's name on the
// root: the program then finds no window manager, and gives the focus back itself.
TEST(FocusComesBack, EvenWhenAWindowManagerLeftItsMarkBehind) {
  if (VirtualDisplay::Get().windowManaged()) GTEST_SKIP() << "for a display without a window manager";
  Display* d = VirtualDisplay::Get().display();
  const Window gone = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  XChangeProperty(d, DefaultRootWindow(d), check, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&gone), 1);
  XDestroyWindow(d, gone);
  XSync(d, False);
  {
    Started run;
    const Window about = run.OpenAboutFromMenu();
    ASSERT_NE(about, 0u);
    Type("Escape");
    ASSERT_TRUE(WaitGone(run.program.pid(), kAbout));
    EXPECT_TRUE(Started::WaitFocus(run.notice));
    Type("Return");
    EXPECT_EQ(run.program.WaitExit(), 0);
  }
  XDeleteProperty(d, DefaultRootWindow(d), check);
  XSync(d, False);
}

// A minimized window has no taskbar button to come back from: it comes back
// by itself, and the program works on.
TEST(Minimizing, BringsTheWindowsBackAtOnce) {
  Started run;
  const Window about = run.OpenAboutFromMenu();
  ASSERT_NE(about, 0u);
  Minimize(about);
  bool back = false;
  for (int i = 0; i < 500 && !back; ++i) {
    Settle(std::chrono::milliseconds(10));
    back = Viewable(about) && Viewable(run.notice);
  }
  EXPECT_TRUE(back) << "both windows are shown again";
  Type("Escape");
  ASSERT_TRUE(WaitGone(run.program.pid(), kAbout));
  Minimize(run.notice);
  back = false;
  for (int i = 0; i < 500 && !back; ++i) {
    Settle(std::chrono::milliseconds(10));
    back = Viewable(run.notice);
  }
  EXPECT_TRUE(back);
  ClickControl(run.notice, Controls(run.notice)["Command1"], run.menuHeight);
  EXPECT_EQ(run.program.WaitExit(), 0);
}

TEST(Closing, TheNoticeWindowIgnoresItWhileAboutIsOpenAndOtherwiseEndsWithStatusZero) {
  Started run;
  const Window about = run.OpenAboutFromMenu();
  ASSERT_NE(about, 0u);
  CloseWindow(run.notice);
  EXPECT_TRUE(run.program.Running());
  EXPECT_EQ(FindWindows(run.program.pid(), kAbout).size(), 1u);
  CloseWindow(about);
  ASSERT_TRUE(WaitGone(run.program.pid(), kAbout));
  CloseWindow(run.notice);  // the program returns from its event loop
  EXPECT_EQ(run.program.WaitExit(), 0);
}

TEST(DestroyedFromOutside, TheDialogCountsAsUnloadedAndOpensAgain) {
  Started run;
  const Window about = run.OpenAboutFromMenu();
  ASSERT_NE(about, 0u);
  DestroyWindow(about);
  ASSERT_TRUE(WaitGone(run.program.pid(), kAbout));
  EXPECT_TRUE(run.program.Running());
  const Window again = run.OpenAboutFromMenu();
  ASSERT_NE(again, 0u) << "the notice window works on";
  Type("Escape");
  ASSERT_TRUE(WaitGone(run.program.pid(), kAbout));
  ClickControl(run.notice, Controls(run.notice)["Command1"], run.menuHeight);
  EXPECT_EQ(run.program.WaitExit(), 0);
}

TEST(DestroyedFromOutside, TheNoticeWindowEndsTheProgramWithStatusZero) {
  Started run;
  ASSERT_NE(run.OpenAboutFromMenu(), 0u);
  DestroyWindow(run.notice);
  EXPECT_EQ(run.program.WaitExit(), 0);
}

TEST(Copy, CtrlCPutsTheVisibleTextsOnTheClipboard) {
  Started run;
  Type("c", true);
  EXPECT_EQ(ClipboardText(), "This archive was downloaded from :\nhttp://www.example.org\n") << "never the credit";
  const Window about = run.OpenAboutFromMenu();
  ASSERT_TRUE(Started::WaitFocus(about));
  Type("c", true);
  EXPECT_EQ(ClipboardText(),
            "Pellorn\nThis Companie Was ReCreat when I start cracking...\nMember :\nKestrimo and Drubwell\n");
  EXPECT_TRUE(run.program.Running());
}

TEST(Copy, TheMessageBoxCopiesItsText) {
  Program probe(SYSINFO_PROBE, {"PELLORN_REGISTRY="});
  const Window box = Appears(probe.pid(), "Pellorn");
  ASSERT_TRUE(Started::WaitFocus(box));
  Type("c", true);
  EXPECT_EQ(ClipboardText(), "Les informations syst\xC3\xA8me ne sont pas disponibles actuellement\n");
  Type("Return");
  EXPECT_EQ(probe.WaitExit(), 0);
}

}  // namespace
