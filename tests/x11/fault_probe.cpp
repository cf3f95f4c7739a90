// A program whose event code raises, for the window tests: its one form's
// button names a control the form does not have, as a typo would; with
// FAULT_IN=load its Load does, and with FAULT_IN=design the startup form's
// design is faulty. It runs like Pellorn, through rt::Run.
#include <cstdlib>
#include <string_view>

#include "app/identity.h"
#include "rt/program.h"
#include "../support/broken_form.h"
#include "../support/misfit_form.h"

namespace {

// Broken, whose Load also raises with FAULT_IN=load.
class BrokenProbe : public Broken {
 protected:
  void Load() override {
    const char* where = std::getenv("FAULT_IN");
    if (where && std::string_view(where) == "load") Break_Click();
  }
};

}  // namespace

int main() {
  rt::AppInfo info = app::Info();
  const char* where = std::getenv("FAULT_IN");
  if (where && std::string_view(where) == "design")
    info.startupForm = []() -> rt::Form& { return rt::Instance<Misfit>(); };
  else
    info.startupForm = []() -> rt::Form& { return rt::Instance<BrokenProbe>(); };
  return rt::Run(std::move(info));
}
