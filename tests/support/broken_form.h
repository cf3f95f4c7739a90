// A form whose button's handler names a control it does not have, as a typo
// in event code would: the error boundary's fixture for the fake platform,
// the window tests' probe and the Windows layer's tests. Esc presses the
// button too, so a key alone reaches the handler.
#pragma once

#include "rt/forms.h"

class Broken : public rt::Form {
 public:
  Broken() : rt::Form(Design()) {}

 protected:
  void Break_Click() { SetControlCaption("Lable1", u"typo"); }

 private:
  static const rt::FormDesign& Design() {
    static constexpr rt::ControlDesign controls[] = {
        {.name = "Break", .kind = rt::ControlKind::CommandButton, .caption = u"Break",
         .left = 900, .top = 600, .width = 1200, .height = 375, .tabIndex = 0,
         .isCancel = true, .click = rt::On<&Broken::Break_Click>}};
    static constexpr rt::FormDesign design{
        .name = "Broken", .caption = u"Broken", .borderStyle = rt::BorderStyle::FixedDialog,
        .startUpPosition = rt::StartUpPosition::Manual, .left = 1500, .top = 1500,
        .clientWidth = 3000, .clientHeight = 1500, .controls = controls};
    return design;
  }
};
