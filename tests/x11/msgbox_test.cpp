// StartSysInfo's message on real windows.
#include <gtest/gtest.h>

#include <algorithm>

#include "xsession.h"

using namespace xtest;

namespace {

TEST(SystemInformationMessage, IsShownOnceInAnOkBoxTitledWithTheApplicationTitle) {
  Program probe(SYSINFO_PROBE, {"PELLORN_REGISTRY="});
  const Window box = WaitWindow(probe.pid(), "Pellorn");
  // Zero means no such window appeared; the checks below all need a real one, so the test stops
  // here.
  ASSERT_NE(box, 0u);
  auto controls = Controls(box);
  // UTF-8 bytes for "è"; the escape ends at "m", which is no hex digit. A letter from a to f there
  // would need the literal split.
  EXPECT_EQ(controls["message"].caption, "Les informations syst\xC3\xA8me ne sont pas disponibles actuellement");
  EXPECT_EQ(controls["OK"].caption, "OK");
  // Both names were looked up above with their captions, so a count of two leaves no room for a
  // third control such as an icon.
  EXPECT_EQ(controls.size(), 2u) << "OK only, no icon";
  const auto state = AtomsProperty(box, "_NET_WM_STATE");
  EXPECT_NE(std::find(state.begin(), state.end(), "_NET_WM_STATE_SKIP_TASKBAR"), state.end());
  EXPECT_NE(std::find(state.begin(), state.end(), "_NET_WM_STATE_MODAL"), state.end());
  const Rect at = Geometry(box);
  EXPECT_GT(at.w, controls["message"].rect.w);

  // Checked before Return is sent, since that key ends the program.
  EXPECT_TRUE(probe.Running()) << "it waits for OK";
  Key(box, "Return");
  EXPECT_EQ(probe.WaitExit(), 0);
  EXPECT_TRUE(FindWindows(probe.pid(), "Pellorn").empty()) << "no second box";
}

// Enter, the keypad's Enter, Esc and Space close it; another key does not.
class MessageBoxKey : public testing::TestWithParam<std::string> {};

TEST_P(MessageBoxKey, ClosesIt) {
  Program probe(SYSINFO_PROBE, {"PELLORN_REGISTRY="});
  const Window box = WaitWindow(probe.pid(), "Pellorn");
  ASSERT_NE(box, 0u);
  // Goes first, while the box is still open; the key under test then ends the program.
  Key(box, "a");
  EXPECT_TRUE(probe.Running()) << "a key that closes nothing";
  Key(box, GetParam().c_str());
  EXPECT_EQ(probe.WaitExit(), 0);
}

// The key name is also the test's suffix, as in Keys/MessageBoxKey.ClosesIt/KP_Enter, so it may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, MessageBoxKey, testing::Values("Return", "KP_Enter", "Escape", "space"),
                         [](const auto& info) { return info.param; });

}  // namespace
