// The About dialog's property sheet, control table and event handlers.
#include "about/frmabout.h"

using rt::ControlKind;

// Constant data, built by nothing at run time: the controls in the order the
// form stores them, then the form's properties, which name them last. The
// caption and lblTitle's caption are the design's; Load() sets both.
const rt::FormDesign& frmAbout::Design() {
  // Entries must give their fields in the order rt::ControlDesign declares them, as designated
  // initializers require. Stored order and tab order are separate: cmdOK is second here but has
  // tabIndex 0, and the values 0 to 5 are each used once. Two entries share the name Line1 and
  // differ by index; the grey one at 2445 lies 15 units above the white one at 2460, so together
  // they read as one engraved rule.
  static constexpr rt::ControlDesign controls[] = {
      {.name = "picIcon", .kind = ControlKind::PictureBox,
       .left = 240, .top = 240, .width = 540, .height = 540, .tabIndex = 1,
       .showsAppIcon = true, .autoSize = true},
      {.name = "cmdOK", .kind = ControlKind::CommandButton, .caption = u"OK",
       .left = 4320, .top = 2880, .width = 1260, .height = 345, .tabIndex = 0,
       .isDefault = true, .isCancel = true, .click = rt::On<&frmAbout::cmdOK_Click>},
      {.name = "Label1", .kind = ControlKind::Label, .caption = u"Kestrimo and Drubwell",
       .left = 360, .top = 3000, .width = 2895, .height = 255, .tabIndex = 5},
      {.name = "Line1", .index = 1, .kind = ControlKind::Line,
       .from = {90, 2445}, .to = {5654, 2445},
       .foreColor = 0x00808080, .borderWidth = 1, .borderStyle = rt::LineStyle::InsideSolid},
      {.name = "lblDescription", .kind = ControlKind::Label,
       .caption = u"This Companie Was ReCreat when I start cracking...",
       .left = 1050, .top = 1125, .width = 3885, .height = 1170, .tabIndex = 2,
       .foreColor = 0x00000000},
      {.name = "lblTitle", .kind = ControlKind::Label, .caption = u"Tolvarine",
       .left = 1050, .top = 240, .width = 3885, .height = 480, .tabIndex = 4,
       .foreColor = 0x00000000},
      {.name = "Line1", .index = 0, .kind = ControlKind::Line,
       .from = {105, 2460}, .to = {5654, 2460},
       .foreColor = 0x00FFFFFF, .borderWidth = 2},
      {.name = "lblDisclaimer", .kind = ControlKind::Label, .caption = u"Member :",
       .left = 255, .top = 2625, .width = 3870, .height = 825, .tabIndex = 3,
       .foreColor = 0x00000000},
  };
  // Static storage keeps the reference Design() returns, and the control table behind it, valid
  // after the call. The client area has to contain the controls: cmdOK reaches 4320 + 1260 = 5580
  // of 5730 across and 2880 + 345 = 3225 of 3555 down.
  static constexpr rt::FormDesign design{
      .name = "frmAbout",
      .caption = u"Tolvarine",
      .borderStyle = rt::BorderStyle::FixedDialog,
      .minButton = false,
      .maxButton = false,
      .showInTaskbar = false,
      .startUpPosition = rt::StartUpPosition::Manual,
      .left = 2340,
      .top = 1935,
      .clientWidth = 5730,
      .clientHeight = 3555,
      .showsAppIcon = true,
      .controls = controls,
  };
  return design;
}

// Design() is static, so it can be called here before the base form exists.
frmAbout::frmAbout() : rt::Form(Design()) {}

void frmAbout::Load() {
  SetCaption(u"À propos de " + rt::AppTitle());
  // The name must match the entry in Design() letter for letter; the compiler does not check it.
  SetControlCaption("lblTitle", rt::AppTitle());
}

// Unloads this dialog alone, where the notice window's OK calls rt::End().
void frmAbout::cmdOK_Click() { Unload(); }
