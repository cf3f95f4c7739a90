// A program whose event code raises, for the window tests: its one form's
// button names a control the form does not have, as a typo would; with
// FAULT_IN=load its Load does. It runs like Pellorn, through rt::Run.
#include <cstdlib>
#include <string_view>

#include "app/identity.h"
#include "rt/program.h"

namespace {

class Broken : public rt::Form {
 public:
  Broken() : rt::Form(Design()) {}

 protected:
  void Load() override {
    const char* where = std::getenv("FAULT_IN");
    if (where && std::string_view(where) == "load") Break_Click();
  }

 private:
  static const rt::FormDesign& Design() {
    static const rt::FormDesign design{
        .name = "Broken", .caption = u"Broken", .borderStyle = rt::BorderStyle::FixedDialog,
        .startUpPosition = rt::StartUpPosition::Manual, .left = 1500, .top = 1500,
        .clientWidth = 3000, .clientHeight = 1500,
        .controls = {{.name = "Break", .kind = rt::ControlKind::CommandButton, .caption = u"Break",
                      .left = 900, .top = 600, .width = 1200, .height = 375, .tabIndex = 0,
                      .click = rt::On<&Broken::Break_Click>}}};
    return design;
  }
  void Break_Click() { SetControlCaption("Lable1", u"typo"); }
};

}  // namespace

int main() {
  rt::AppInfo info = app::Info();
  info.startupForm = []() -> rt::Form& { return rt::Instance<Broken>(); };
  return rt::Run(std::move(info));
}
