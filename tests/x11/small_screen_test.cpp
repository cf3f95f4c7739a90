// The About dialog on a screen too small for its stored position: a 640 x
// 480 screen at 144 DPI, with no window manager. Its own Xvfb, so its own
// binary.
#include <gtest/gtest.h>

#include "session.h"

using namespace xtest;

namespace {

TEST(SmallScreen, AboutFitsTheScreenAndItsOkIsReachable) {
  Session s(144);
  ASSERT_NE(s.notice, 0u);
  const Window about = s.OpenAbout();
  ASSERT_NE(about, 0u);
  const Rect at = Geometry(about);
  EXPECT_GE(at.x, 0);
  EXPECT_GE(at.y, 0);
  EXPECT_LE(at.x + at.w, 640);
  EXPECT_LE(at.y + at.h, 480);
  EXPECT_EQ(at.x, 640 - at.w) << "moved left by the least distance";
  EXPECT_EQ(at.y, 480 - at.h) << "and up";
  const Control ok = Controls(about)["cmdOK"];
  EXPECT_LE(at.x + ok.rect.x + ok.rect.w, 640);
  EXPECT_LE(at.y + ok.rect.y + ok.rect.h, 480);
  ClickControl(about, ok, 0);  // a real click on the screen
  EXPECT_TRUE(WaitGone(s.program.pid(), kAbout));
  EXPECT_TRUE(s.program.Running());
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  VirtualDisplay::UseScreen("640x480x24");
  return RUN_ALL_TESTS();
}
