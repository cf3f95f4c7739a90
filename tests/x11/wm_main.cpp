// The window tests under a window manager (WINDOW_MANAGER: openbox or
// icewm): the display gets it before the first test.
#include <gtest/gtest.h>

#include "xsession.h"

namespace {

class WindowManager : public testing::Environment {
 public:
  void SetUp() override { xtest::VirtualDisplay::Get().StartWindowManager(WINDOW_MANAGER); }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new WindowManager);
  return RUN_ALL_TESTS();
}
