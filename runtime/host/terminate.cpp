// The last word of a program that cannot go on: an exception nobody caught
// (out of memory, a resource the system refused) ends it with one line of its own,
// not the C++ library's "terminate called ..." report.
#include "terminate.h"

#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "say.h"

namespace rt::host {
namespace {

[[noreturn]] void OnTerminate() {
  std::string reason = "an internal error";
  if (const std::exception_ptr error = std::current_exception()) {
    try {
      std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
      reason = "out of memory";
    } catch (const std::exception& e) {
      reason = e.what();
    } catch (...) {
    }
  }
  Say("cannot go on: " + Printable(reason) + ".");
  std::_Exit(kTerminatedStatus);
}

}  // namespace

void ReportTermination() { std::set_terminate(&OnTerminate); }

}  // namespace rt::host
