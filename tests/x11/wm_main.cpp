// The window tests under openbox: the display gets its window manager before
// the first test.
#include <gtest/gtest.h>

#include "xsession.h"

namespace {

class WindowManager : public testing::Environment {
 public:
  void SetUp() override { xtest::VirtualDisplay::Get().StartWindowManager(); }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new WindowManager);
  return RUN_ALL_TESTS();
}
