// The About dialog on a screen too small for its stored position: a 640 x
// 480 screen at 144 DPI, on the bare server and under each window manager
// (WINDOW_MANAGER), whose frame and work area (its taskbar left out) the
// dialog fits into. Its own Xvfb, so its own binary.
#include <gtest/gtest.h>
// After gtest, whose names Xlib's macros would take.
#include <X11/Xatom.h>

#include <string>
#include <vector>

#include "about/frmabout.h"
#include "plan_facts.h"
#include "rt/layout.h"
#include "session.h"

using namespace xtest;

namespace {

constexpr Rect kScreen{0, 0, 640, 480};

// A property of 32-bit values, as Xlib hands them over: longs.
std::vector<long> Longs(Window w, const char* property) {
  const std::string bytes = StringProperty(w, property);
  const auto* values = reinterpret_cast<const long*>(bytes.data());
  return {values, values + bytes.size() / sizeof(long)};
}

// The work area the window manager publishes for the first desktop, else the screen.
Rect WorkArea() {
  const std::vector<long> area = Longs(DefaultRootWindow(VirtualDisplay::Get().display()), "_NET_WORKAREA");
  if (area.size() < 4) return kScreen;
  return {static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]), static_cast<int>(area[3])};
}

// The window with the frame the window manager says it drew around it.
Rect Framed(Window w) {
  Rect r = Geometry(w);
  const std::vector<long> frame = Longs(w, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
  if (frame.size() == 4) r = {r.x - int(frame[0]), r.y - int(frame[2]), r.w + int(frame[0] + frame[1]),
                              r.h + int(frame[2] + frame[3])};
  return r;
}

bool Inside(const Rect& r, const Rect& area) {
  return r.x >= area.x && r.y >= area.y && r.x + r.w <= area.x + area.w && r.y + r.h <= area.y + area.h;
}

TEST(SmallScreen, AboutFitsTheWorkAreaFrameIncludedAndItsOkIsReachable) {
  Session s(144);
  ASSERT_NE(s.notice, 0u);
  const Rect area = WorkArea();
  if (VirtualDisplay::Get().windowManager() == "icewm") {
    EXPECT_LT(area.h, kScreen.h) << "its taskbar is left out";
  }
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE("opening " + std::to_string(opening));
    const Window about = s.OpenAbout();
    ASSERT_NE(about, 0u);
    if (VirtualDisplay::Get().windowManaged()) {
      ASSERT_TRUE(WaitFor([&] { return Longs(about, "_NET_FRAME_EXTENTS").size() == 4; }));
    }
    EXPECT_TRUE(WaitFor([&] { return Inside(Framed(about), area); }))
        << "frame at " << Framed(about).x << "," << Framed(about).y << " " << Framed(about).w << "x" << Framed(about).h;
    WaitHandled(about);
    const Rect framed = Framed(about);
    EXPECT_EQ(framed.x + framed.w, area.x + area.w) << "moved left by the least distance";
    EXPECT_EQ(framed.y + framed.h, area.y + area.h) << "and up";
    const Rect at = Geometry(about);
    const Control ok = Controls(about)["cmdOK"];
    EXPECT_LE(at.x + ok.rect.x + ok.rect.w, area.x + area.w);
    EXPECT_LE(at.y + ok.rect.y + ok.rect.h, area.y + area.h);
    ClickControl(about, ok, 0);  // a real click on the screen
    EXPECT_TRUE(WaitGone(s.program.pid(), kAbout));
  }
  EXPECT_TRUE(s.program.Running());
  EXPECT_EQ(s.program.Errors(), "");
}

// The work area of the current desktop, as a window manager publishes it
// (here without one running): About keeps within it.
TEST(SmallScreen, AboutFitsTheWorkAreaOfTheCurrentDesktop) {
  if (VirtualDisplay::Get().windowManaged()) GTEST_SKIP() << "the published work area is the test's own";
  Display* d = VirtualDisplay::Get().display();
  const Window root = DefaultRootWindow(d);
  const long desktop = 1, areas[] = {0, 0, 640, 480, 10, 20, 600, 430};
  XChangeProperty(d, root, XInternAtom(d, "_NET_CURRENT_DESKTOP", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&desktop), 1);
  XChangeProperty(d, root, XInternAtom(d, "_NET_WORKAREA", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(areas), 8);
  XSync(d, False);
  {
    Session s(144);
    const Window about = s.OpenAbout();
    ASSERT_NE(about, 0u);
    // Moved the least distance into the second desktop's area, as the plan fits it.
    const rt::FormLayout plan = rt::LayoutAt(testfacts::DesignOf<frmAbout>(), 144, false);
    const rt::Point fitted = rt::FitIntoWorkArea({plan.origin.x, plan.origin.y, plan.clientWidth, plan.clientHeight},
                                                 {int(areas[4]), int(areas[5]), int(areas[6]), int(areas[7])});
    const Rect at = Geometry(about);
    EXPECT_EQ(at.x, fitted.x);
    EXPECT_EQ(at.y, fitted.y);
    EXPECT_TRUE(Inside(at, {int(areas[4]), int(areas[5]), int(areas[6]), int(areas[7])}));
  }
  XDeleteProperty(d, root, XInternAtom(d, "_NET_CURRENT_DESKTOP", False));
  XDeleteProperty(d, root, XInternAtom(d, "_NET_WORKAREA", False));
  XSync(d, False);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  VirtualDisplay::UseScreen("640x480x24");
#ifdef WINDOW_MANAGER
  VirtualDisplay::Get().StartWindowManager(WINDOW_MANAGER);
#endif
  return RUN_ALL_TESTS();
}
