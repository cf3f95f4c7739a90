// The program that in-process tests run their forms in: one for the whole
// test run, made before the first test and destroyed after the last, as
// rt::Run makes one for the real program.
#include <gtest/gtest.h>

#include <memory>

#include "app/identity.h"
#include "rt/program.h"

namespace {

class ProgramEnvironment : public testing::Environment {
 public:
  void SetUp() override { program_ = std::make_unique<rt::Program>(app::Info()); }
  void TearDown() override { program_.reset(); }

 private:
  std::unique_ptr<rt::Program> program_;
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new ProgramEnvironment);

}  // namespace
