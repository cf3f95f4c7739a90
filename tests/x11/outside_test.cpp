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
#include <vector>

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

// A mark on the root that names no running window manager: one killed
// outright leaves its check window's name behind, and another client may
// leave one of any type, naming anything. That is no window manager, and no
// cause for a message.
struct StaleMark {
  std::string name;
  Atom type;  // 0: a window that is gone, as a WINDOW
  int format;
  std::vector<long> values;  // 32-bit values, or the bytes of an 8-bit one; kLiveWindow: a window without a mark
};
constexpr long kLiveWindow = -1;
void PrintTo(const StaleMark& mark, std::ostream* out) { *out << mark.name; }

class StaleWindowManagerMark : public testing::TestWithParam<StaleMark> {};

TEST_P(StaleWindowManagerMark, CountsAsNoWindowManagerAndSaysNothing) {
  if (VirtualDisplay::Get().windowManaged()) GTEST_SKIP() << "for a display without a window manager";
  const StaleMark& mark = GetParam();
  std::vector<long> values = mark.values;
  const Window other = XCreateSimpleWindow(X(), DefaultRootWindow(X()), 0, 0, 1, 1, 0, 0, 0);
  if (!mark.type) XDestroyWindow(X(), other);
  if (!mark.type || values == std::vector<long>{kLiveWindow}) values = {static_cast<long>(other)};
  std::vector<unsigned char> bytes(values.begin(), values.end());
  const Atom check = XInternAtom(X(), "_NET_SUPPORTING_WM_CHECK", False);
  XChangeProperty(X(), DefaultRootWindow(X()), check, mark.type ? mark.type : XA_WINDOW, mark.format,
                  PropModeReplace,
                  mark.format == 8 ? bytes.data() : reinterpret_cast<const unsigned char*>(values.data()),
                  static_cast<int>(values.size()));
  XSync(X(), False);
  {
    Session run;
    EXPECT_TRUE(WaitFocus(run.notice)) << "a new window takes the focus itself, as with no window manager";
    const Window about = run.OpenAbout();
    ASSERT_NE(about, 0u);
    EXPECT_TRUE(WaitFocus(about));
    Key(about, "Escape");
    ASSERT_TRUE(WaitGone(run.program.pid(), kAbout));
    EXPECT_TRUE(WaitFocus(run.notice)) << "the notice window is active again";
    Type("Return");
    EXPECT_EQ(run.program.WaitExit(), 0);
    EXPECT_EQ(run.program.Errors(), "");
  }
  XDeleteProperty(X(), DefaultRootWindow(X()), check);
  if (mark.type) XDestroyWindow(X(), other);
  XSync(X(), False);
}

INSTANTIATE_TEST_SUITE_P(
    Marks, StaleWindowManagerMark,
    testing::Values(StaleMark{"AWindowThatIsGone", 0, 32, {}},
                    StaleMark{"ACardinalNamingNoWindow", XA_CARDINAL, 32, {0x1FE00001}},
                    StaleMark{"AnAtom", XA_ATOM, 32, {0x1FE00002}},
                    StaleMark{"TwoWindows", XA_WINDOW, 32, {0x1FE00003, 0x1FE00004}},
                    StaleMark{"AWindowWithoutAMark", XA_WINDOW, 32, {kLiveWindow}},
                    StaleMark{"AString", XA_STRING, 8, {'h', 'e', 'l', 'l', 'o'}},
                    StaleMark{"SixteenBits", XA_CARDINAL, 16, {0x0123}}),
    [](const auto& info) { return info.param.name; });

// Messages whose first value is WM_DELETE_WINDOW that are not the ICCCM's
// close (a WM_PROTOCOLS message of format 32): another type, or another
// format, which puts the same bytes first. Neither window closes; the real
// message then closes each.
TEST(HostileClients, ForgedCloseMessagesCloseNothing) {
  Session run;
  const Window about = run.OpenAbout();
  ASSERT_NE(about, 0u);
  const auto send = [](Window w, const char* type, int format) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(X(), type, False);
    event.xclient.format = format;
    // In every format, the first bytes of the data are the atom's, as a
    // 32-bit value would carry them.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(X(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(X(), w, False, NoEventMask, &event);
    XSync(X(), False);
  };
  for (const Window w : {about, run.notice}) {
    for (const char* type : {"_NET_WM_STATE", "WM_DELETE_WINDOW", "_PELLORN_FORGED"}) send(w, type, 32);
    for (const int format : {8, 16}) send(w, "WM_PROTOCOLS", format);
    WaitHandled(w);
  }
  EXPECT_TRUE(Viewable(about));
  EXPECT_EQ(FindWindows(run.program.pid(), kAbout).size(), 1u) << "the dialog is still open";
  send(about, "WM_PROTOCOLS", 32);
  ASSERT_TRUE(WaitGone(run.program.pid(), kAbout)) << "the real close closes it";
  for (const char* type : {"_NET_WM_STATE", "_PELLORN_FORGED"}) send(run.notice, type, 32);
  for (const int format : {8, 16}) send(run.notice, "WM_PROTOCOLS", format);
  WaitHandled(run.notice);
  EXPECT_TRUE(run.program.Running());
  send(run.notice, "WM_PROTOCOLS", 32);
  EXPECT_EQ(run.program.WaitExit(), 0);
  EXPECT_EQ(run.program.Errors(), "");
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
    Click(notice, entry.rect.x + entry.rect.w / 2, -entry.rect.y / 2);  // the menu bar, above the client area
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
