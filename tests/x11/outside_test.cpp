// Other clients at work on the program's windows: unmapping them, taking
// them into their own windows and destroying those, flooding them with
// events, a window manager gone without a trace, and the X server going
// away. The windows are never lost, the program works on, and it says
// nothing unless something is wrong, then in one line of its own. Built
// on the bare server and under each window manager.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "notice_text.h"
#include "session.h"

using namespace xtest;

namespace {

Display* X() { return VirtualDisplay::Get().display(); }

// ICCCM WM_STATE as the window manager set it, or -1 without one.
long WmState(Window w) {
  const std::string state = StringProperty(w, "WM_STATE");
  return state.size() >= sizeof(long) ? *reinterpret_cast<const long*>(state.data()) : -1;
}

// Back on the screen, and, under a window manager, managed again.
bool ShownAgain(Window w) {
  return WaitFor([w] {
    return Viewable(w) && (!VirtualDisplay::Get().windowManaged() || WmState(w) == NormalState);
  });
}

struct Unmapped {
  std::string name;
  bool about;  // the About dialog, else the notice window
  int times;   // unmaps in a row, as fast as they go
};

class UnmappedFromOutside : public testing::TestWithParam<Unmapped> {};

// As `xdotool windowunmap` does. With no taskbar button a hidden window
// would have no way back: it is shown again, each time, and still works.
TEST_P(UnmappedFromOutside, ComesBackAndWorksOnWithoutAWord) {
  Session run;
  const Window about = GetParam().about ? run.OpenAbout() : 0;
  const Window target = GetParam().about ? about : run.notice;
  ASSERT_NE(target, 0u);
  for (int i = 0; i < GetParam().times; ++i) {
    ASSERT_TRUE(ShownAgain(target)) << "after " << i << " unmaps";
    XUnmapWindow(X(), target);
    XSync(X(), False);
  }
  EXPECT_TRUE(ShownAgain(target));
  if (about) {
    Key(about, "Escape");
    ASSERT_TRUE(WaitGone(run.program.pid(), kAbout));
  }
  ClickControl(run.notice, Controls(run.notice)["Command1"], run.menuHeight);
  EXPECT_EQ(run.program.WaitExit(), 0);
  EXPECT_EQ(run.program.Errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Unmaps, UnmappedFromOutside,
                         testing::Values(Unmapped{"Notice", false, 1}, Unmapped{"About", true, 1},
                                         Unmapped{"NoticeTenTimes", false, 10}, Unmapped{"AboutTenTimes", true, 10}),
                         [](const auto& info) { return info.param.name; });

// Unmaps faster than anyone can map the window again: the focus the
// program gives a new window on a bare server then meets an unmapped one.
TEST(UnmappedFromOutside, AFloodLeavesNoMessage) {
  Session run;
  for (int i = 0; i < 2000; ++i) {
    XUnmapWindow(X(), run.notice);
    if (i % 50 == 0) XSync(X(), False);
  }
  XSync(X(), False);
  EXPECT_TRUE(ShownAgain(run.notice));
  ClickControl(run.notice, Controls(run.notice)["Command1"], run.menuHeight);
  EXPECT_EQ(run.program.WaitExit(), 0);
  EXPECT_EQ(run.program.Errors(), "");
}

// Another client takes the notice window into a window of its own, then
// destroys that, which destroys the notice window with it.
TEST(DestroyedFromOutside, WithAForeignParentEndsTheProgramWithoutAWord) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    Session run;
    const Window parent = XCreateSimpleWindow(X(), DefaultRootWindow(X()), 0, 0, 400, 300, 0, 0, 0);
    XMapWindow(X(), parent);
    XReparentWindow(X(), run.notice, parent, 0, 0);
    XSync(X(), False);
    if (attempt % 2) Settle(std::chrono::milliseconds(30));  // with time to draw into it, or none
    XDestroyWindow(X(), parent);
    XSync(X(), False);
    // A window manager may take the window back to the root before its new
    // parent goes; then it lives on, shown (icewm leaves it unmanaged), and
    // OK still ends the program.
    XWindowAttributes attributes;
    if (WaitFor([&] { return !run.program.Running(); }, std::chrono::milliseconds(500)) == false &&
        XGetWindowAttributes(X(), run.notice, &attributes)) {
      ASSERT_TRUE(WaitFor([&] { return Viewable(run.notice); }));
      ClickControl(run.notice, Controls(run.notice)["Command1"], run.menuHeight);
    }
    EXPECT_EQ(run.program.WaitExit(), 0);
    EXPECT_EQ(run.program.Errors(), "");
  }
}

TEST(DestroyedFromOutside, TheDialogGoesWithoutAWord) {
  for (int attempt = 0; attempt < 6; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    Session run;
    const Window about = run.OpenAbout();
    ASSERT_NE(about, 0u);
    // Unmapped first, as a window manager's withdrawal does: the program is
    // about to show it again when it goes.
    XUnmapWindow(X(), about);
    if (attempt % 2) XSync(X(), False);
    XDestroyWindow(X(), about);
    XSync(X(), False);
    ASSERT_TRUE(WaitGone(run.program.pid(), kAbout));
    Settle();
    ClickControl(run.notice, Controls(run.notice)["Command1"], run.menuHeight);
    EXPECT_EQ(run.program.WaitExit(), 0);
    EXPECT_EQ(run.program.Errors(), "");
  }
}

// Requests for the clipboard from a requestor that does not exist, with a
// property that does not exist: nobody to answer, nothing to say.
TEST(HostileClients, BogusSelectionRequestsLeaveNoMessage) {
  Session run;
  Type("c", true);
  const Window owner = XGetSelectionOwner(X(), XInternAtom(X(), "CLIPBOARD", False));
  ASSERT_NE(owner, 0u);
  for (int i = 0; i < 500; ++i) {
    XEvent event{};
    event.xselectionrequest.type = SelectionRequest;
    event.xselectionrequest.owner = owner;
    event.xselectionrequest.requestor = 0x1FE00000 + i;  // no such window
    event.xselectionrequest.selection = XInternAtom(X(), "CLIPBOARD", False);
    event.xselectionrequest.target = XInternAtom(X(), "UTF8_STRING", False);
    event.xselectionrequest.property = 0x1FFF0000 + i;  // no such atom
    event.xselectionrequest.time = CurrentTime;
    XSendEvent(X(), owner, False, NoEventMask, &event);
  }
  XSync(X(), False);
  EXPECT_EQ(ClipboardText(), NoticeText()) << "it answers on";
  Type("Return");
  EXPECT_EQ(run.program.WaitExit(), 0);
  EXPECT_EQ(run.program.Errors(), "");
}

// A window manager killed outright leaves its check window's name on the
// root; the window it names is gone. That is no window manager, and no
// cause for a message.
TEST(StaleWindowManagerMark, CountsAsNoWindowManagerAndSaysNothing) {
  if (VirtualDisplay::Get().windowManaged()) GTEST_SKIP() << "for a display without a window manager";
  const Window gone = XCreateSimpleWindow(X(), DefaultRootWindow(X()), 0, 0, 1, 1, 0, 0, 0);
  const Atom check = XInternAtom(X(), "_NET_SUPPORTING_WM_CHECK", False);
  XChangeProperty(X(), DefaultRootWindow(X()), check, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&gone), 1);
  XDestroyWindow(X(), gone);
  XSync(X(), False);
  {
    Session run;
    EXPECT_TRUE(WaitFocus(run.notice)) << "a new window takes the focus itself, as with no window manager";
    Type("Return");
    EXPECT_EQ(run.program.WaitExit(), 0);
    EXPECT_EQ(run.program.Errors(), "");
  }
  XDeleteProperty(X(), DefaultRootWindow(X()), check);
  XSync(X(), False);
}

// xkill, or a server that goes away: the program ends with one line of its own.
TEST(ConnectionLost, EndsTheProgramWithOneLineOfItsOwn) {
  Session run;
  KillClient(run.notice);
  EXPECT_EQ(run.program.WaitExit(), 1);
  const std::string errors = run.program.Errors();
  EXPECT_EQ(errors.rfind("Pellorn: ", 0), 0u) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_EQ(errors.back(), '\n');
}

// The program keeps no state and writes no file, nor does anything it
// links: a whole run, with the About dialog and a copy, leaves HOME empty.
TEST(Files, NothingIsWrittenToHome) {
  char pattern[] = "/tmp/pellorn-home-XXXXXX";
  const std::filesystem::path home = mkdtemp(pattern);
  {
    Program program(PELLORN_BINARY, {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string(),
                                     "XDG_CACHE_HOME=" + (home / ".cache").string(),
                                     "XDG_DATA_HOME=" + (home / ".local/share").string()});
    const Window notice = WaitWindow(program.pid(), kNotice);
    ASSERT_NE(notice, 0u);
    ASSERT_TRUE(WaitFocus(notice));
    Type("c", true);
    const Control entry = Controls(notice)["About(1)"];
    Click(notice, entry.rect.x + entry.rect.w / 2, 10);  // the menu bar, 20 pixels high at 96 DPI
    const Window about = WaitWindow(program.pid(), kAbout);
    ASSERT_NE(about, 0u);
    Key(about, "Escape");
    ASSERT_TRUE(WaitGone(program.pid(), kAbout));
    Key(notice, "Return");
    EXPECT_EQ(program.WaitExit(), 0);
  }
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) left.push_back(entry.path());
  EXPECT_EQ(left, std::vector<std::string>{});
  std::filesystem::remove_all(home);
}

}  // namespace

namespace {

// A window manager may hand the focus to the disabled notice window while
// the About dialog is open (openbox does as its window menu closes). As on
// Windows, the activation passes to the dialog: the notice window's OK
// neither takes the focus nor draws its focus rectangle.
TEST(FocusOnADisabledWindow, PassesToTheModalDialog) {
  Session run;
  const Window about = run.OpenAbout();
  ASSERT_TRUE(WaitFocus(about));
  Settle();
  const Control ok = Controls(run.notice)["Command1"];
  const Rect inside{ok.rect.x + 1, ok.rect.y + run.menuHeight + 1, ok.rect.w - 2, ok.rect.h - 2};
  const unsigned long face = PixelAt(run.notice, inside.x + 2, inside.y + 2);
  const int unfocusedInk = InkPixels(run.notice, inside, face);  // the caption and the default frame
  XSetInputFocus(X(), run.notice, RevertToPointerRoot, CurrentTime);
  XSync(X(), False);
  EXPECT_TRUE(WaitFocus(about)) << "the dialog has the focus again";
  Settle();
  EXPECT_EQ(InkPixels(run.notice, inside, face), unfocusedInk) << "the notice window's OK drew a focus rectangle";
  EXPECT_EQ(Controls(about)["cmdOK"].state, "focused");
  Type("Return");
  ASSERT_TRUE(WaitGone(run.program.pid(), kAbout));
  EXPECT_TRUE(WaitFocus(run.notice));
  EXPECT_EQ(Controls(run.notice)["Command1"].state, "focused");
  Type("Return");
  EXPECT_EQ(run.program.WaitExit(), 0);
}

// The window manager's window menu (Alt+Space) over the About dialog, then
// Esc: while the menu holds the keyboard the disabled notice window draws no
// focus rectangle, and once it closes the dialog has the focus again, so
// keys reach it.
TEST(WindowMenu, LeavesTheFocusWithTheDialog) {
  if (!VirtualDisplay::Get().windowManaged()) GTEST_SKIP() << "no window manager, no window menu";
  Session run;
  const Window about = run.OpenAbout();
  ASSERT_TRUE(WaitFocus(about));
  const Control ok = Controls(run.notice)["Command1"];
  const Rect inside{ok.rect.x + 1, ok.rect.y + run.menuHeight + 1, ok.rect.w - 2, ok.rect.h - 2};
  const unsigned long face = PixelAt(run.notice, inside.x + 2, inside.y + 2);
  const int unfocusedInk = InkPixels(run.notice, inside, face);
  Type("space", false, true);  // Alt+Space
  Settle();
  EXPECT_EQ(InkPixels(run.notice, inside, face), unfocusedInk) << "the notice window's OK drew a focus rectangle";
  Type("Escape");
  EXPECT_TRUE(WaitFocus(about)) << "the dialog has the focus again";
  Type("Return");
  ASSERT_TRUE(WaitGone(run.program.pid(), kAbout));
  EXPECT_TRUE(WaitFocus(run.notice));
  Type("Return");
  EXPECT_EQ(run.program.WaitExit(), 0);
  EXPECT_EQ(run.program.Errors(), "");
}

}  // namespace
