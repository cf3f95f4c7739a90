// An exception nobody catches ends the program with one line of its own.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <system_error>

#include "terminate.h"

namespace {

struct Uncaught {
  const char* name;
  void (*raise)();
  const char* line;  // the whole of standard error, as a regular expression
};

class UncaughtException : public testing::TestWithParam<Uncaught> {};

// Out of the test framework's reach, which catches what a test throws.
void RaiseUncaught(void (*raise)()) noexcept { raise(); }

TEST_P(UncaughtException, EndsTheProgramWithOneLineOfItsOwn) {
  EXPECT_EXIT(
      {
        rt::host::ReportTermination();
        RaiseUncaught(GetParam().raise);
      },
      testing::ExitedWithCode(rt::host::kTerminatedStatus), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UncaughtException,
    testing::Values(
        Uncaught{"OutOfMemory", [] { throw std::bad_alloc(); }, "^Pellorn: cannot go on: out of memory\\.\n$"},
        // What std::thread throws at the process limit.
        Uncaught{"NoThread", [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); },
                 "^Pellorn: cannot go on: Resource temporarily unavailable\\.\n$"},
        Uncaught{"ReasonOnManyLines", [] { throw std::runtime_error("first\nsecond\x1b]0;title\x07"); },
                 "^Pellorn: cannot go on: first\\\\x0asecond\\\\x1b]0;title\\\\x07\\.\n$"},
        Uncaught{"NotAnException", [] { throw 42; }, "^Pellorn: cannot go on: an internal error\\.\n$"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
