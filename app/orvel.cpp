// The notice window's property sheet, control table and event handlers.
#include "app/orvel.h"

#include "about/frmabout.h"
#include "app/identity.h"

using rt::Alignment;
using rt::BackStyle;
using rt::ControlKind;

// Constant data, built by nothing at run time: the controls in the order the
// form stores them, then the form's properties, which name them last.
const rt::FormDesign& Orvel::Design() {
  // Static, because the constexpr table below stores this object's address, which is a constant
  // only for static storage.
  static constexpr rt::FontDesign byFont{.name = "Arial", .size = 8.25, .weight = 400};
  // Both labels name Frame1 as their container by string, so renaming the frame means changing
  // them too. Tab order again differs from stored order: Command1 comes first here but has
  // tabIndex 3, after the frame and its labels.
  static constexpr rt::ControlDesign controls[] = {
      {.name = "Command1", .kind = ControlKind::CommandButton, .caption = u"OK",
       .left = 2040, .top = 1920, .width = 615, .height = 375, .tabIndex = 3,
       .click = rt::On<&Orvel::Command1_Click>},
      {.name = "Frame1", .kind = ControlKind::Frame, .caption = u"Info",
       .left = 240, .top = 120, .width = 3975, .height = 1575, .tabIndex = 0},
      {.name = "Label2", .kind = ControlKind::Label, .container = "Frame1", .caption = app::kSiteAddress,
       .left = 1080, .top = 960, .width = 2295, .height = 375, .tabIndex = 2},
      {.name = "Label1", .kind = ControlKind::Label, .container = "Frame1",
       .caption = u"This archive was downloaded from :",
       .left = 240, .top = 480, .width = 3255, .height = 255, .tabIndex = 1},
      {.name = "by", .kind = ControlKind::Label, .caption = u"By Kestrimo",
       .left = 3480, .top = 2160, .width = 1095, .height = 255, .tabIndex = 4,
       .visible = false, .alignment = Alignment::RightJustify,
       .backStyle = BackStyle::Transparent,
       .font = &byFont},
      {.name = "About", .index = 1, .kind = ControlKind::Menu, .container = nullptr,
       .caption = u"About", .click = rt::On<&Orvel::About_Click>},
  };
  // The lowest and rightmost control box ends at 3480 + 1095 = 4575 across and 2160 + 255 = 2415
  // down, just inside the 4680 by 2430 client area, so a smaller client size would cut it.
  static constexpr rt::FormDesign design{
      .name = "Orvel",
      .caption = u"Tolvarine",
      .borderStyle = rt::BorderStyle::NoBorder,
      .minButton = false,
      .maxButton = false,
      .showInTaskbar = false,
      .startUpPosition = rt::StartUpPosition::WindowsDefault,
      .left = 150,
      .top = 720,
      .clientWidth = 4680,
      .clientHeight = 2430,
      .showsAppIcon = true,
      .controls = controls,
  };
  return design;
}

Orvel::Orvel() : rt::Form(Design()) {}

// Ends the whole program, not just this window.
void Orvel::Command1_Click() { rt::End(); }

// The parameter is there because the menu entry is declared with an index; with a single entry, at
// index 1, there is nothing to tell apart, so it stays unnamed. Modal keeps the notice window from
// being used until the dialog closes.
void Orvel::About_Click(int /*Index*/) { rt::Instance<frmAbout>().Show(rt::ShowMode::Modal); }
