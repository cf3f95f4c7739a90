// A form whose design is faulty, as a typo in its table would make it: its
// label reaches past the right edge of its frame, which only the design
// check sees (the plan would place it all the same). The check's fixture,
// from the load to the one message, for the fake platform, the window
// tests' probe and the Windows layer's tests.
#pragma once

#include "rt/forms.h"

class Misfit : public rt::Form {
 public:
  Misfit() : rt::Form(Design()) {}
  // What the one message says.
  static constexpr char16_t kFault[] = u"Misfit.Label3: outside frame \"Frame1\"";

 private:
  static const rt::FormDesign& Design() {
    static constexpr rt::ControlDesign controls[] = {
        {.name = "Frame1", .kind = rt::ControlKind::Frame, .caption = u"Info",
         .left = 120, .top = 120, .width = 2700, .height = 1200},
        {.name = "Label3", .kind = rt::ControlKind::Label, .container = "Frame1",
         .caption = u"misplaced", .left = 1560, .top = 360, .width = 1200, .height = 255}};
    static constexpr rt::FormDesign design{
        .name = "Misfit", .caption = u"Misfit", .borderStyle = rt::BorderStyle::FixedDialog,
        .startUpPosition = rt::StartUpPosition::Manual, .left = 1500, .top = 1500,
        .clientWidth = 3000, .clientHeight = 1500, .controls = controls};
    return design;
  }
};
