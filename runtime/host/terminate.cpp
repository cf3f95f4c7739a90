// The last word of a program that cannot go on: an exception nobody caught
// (out of memory, a resource the system refused) ends it with one line of its own,
// not the C++ library's "terminate called ..." report.
#include "terminate.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "rt/program.h"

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
  // One line, whatever the reason holds.
  for (char& c : reason)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  if (reason.size() > 200) reason.resize(200);
  std::fprintf(stderr, "%s: cannot go on: %s.\n", ToUtf8(AppTitle()).c_str(), reason.c_str());
  std::fflush(stderr);
  std::_Exit(kTerminatedStatus);
}

}  // namespace

void ReportTermination() { std::set_terminate(&OnTerminate); }

}  // namespace rt::host
