// The forms' numbers, pinned once: each form's property sheet and control
// table in twips as the design gives them, and where the render plan puts
// every control at 96 DPI. A design change updates its form's rows here;
// every other test takes positions, sizes, counts and orders from
// rt::LayoutAt and the design, and checks what must hold for any design.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "about/frmabout.h"
#include "app/orvel.h"
#include "plan_facts.h"
#include "rt/layout.h"

namespace {

using rt::ControlKind;

// One control as the form's table gives it, and its place in the plan at 96 DPI.
struct PinnedControl {
  const char* name;
  int index = -1;
  ControlKind kind;
  const char* container = nullptr;
  const char16_t* caption = nullptr;  // nullptr: set by the build or at load, not pinned
  int left = 0, top = 0, width = 0, height = 0;
  rt::Point from{}, to{};  // lines only
  int tabIndex = -1;
  bool visible = true;
  rt::PixelRect at96{};  // a menu has none
};

struct PinnedForm {
  const char* name;
  const rt::FormDesign& (*design)();
  int left, top, clientWidth, clientHeight;  // twips
  // At 96 DPI: the client area, its stored screen position and the menu band.
  int pixelWidth, pixelHeight;
  rt::Point origin96;
  int menuBand96;
  std::vector<PinnedControl> controls;     // in the order the form stores them
  std::vector<std::string> readingOrder;   // rt::ReadingOrder
  std::vector<std::string> stacking;       // top first
};

const PinnedForm kNotice{
    .name = "Orvel",
    .design = &testfacts::DesignOf<Orvel>,
    .left = 150, .top = 720, .clientWidth = 4680, .clientHeight = 2430,
    .pixelWidth = 312, .pixelHeight = 162, .origin96 = {10, 48}, .menuBand96 = 20,
    .controls = {
        {.name = "Command1", .kind = ControlKind::CommandButton, .caption = u"OK",
         .left = 2040, .top = 1920, .width = 615, .height = 375, .tabIndex = 3, .at96 = {136, 128, 41, 25}},
        {.name = "Frame1", .kind = ControlKind::Frame, .caption = u"Info",
         .left = 240, .top = 120, .width = 3975, .height = 1575, .tabIndex = 0, .at96 = {16, 8, 265, 105}},
        {.name = "Label2", .kind = ControlKind::Label, .container = "Frame1",
         .left = 1080, .top = 960, .width = 2295, .height = 375, .tabIndex = 2, .at96 = {88, 72, 153, 25}},
        {.name = "Label1", .kind = ControlKind::Label, .container = "Frame1",
         .caption = u"This archive was downloaded from :",
         .left = 240, .top = 480, .width = 3255, .height = 255, .tabIndex = 1, .at96 = {32, 40, 217, 17}},
        {.name = "by", .kind = ControlKind::Label, .caption = u"By Kestrimo",
         .left = 3480, .top = 2160, .width = 1095, .height = 255, .tabIndex = 4, .visible = false,
         .at96 = {232, 144, 73, 17}},
        {.name = "About", .index = 1, .kind = ControlKind::Menu, .caption = u"About"},
    },
    .readingOrder = {"Frame1", "Label1", "Label2", "Command1", "by"},
    .stacking = {"Label1", "Label2", "Frame1", "Command1", "by"},
};

const PinnedForm kAbout{
    .name = "frmAbout",
    .design = &testfacts::DesignOf<frmAbout>,
    .left = 2340, .top = 1935, .clientWidth = 5730, .clientHeight = 3555,
    .pixelWidth = 382, .pixelHeight = 237, .origin96 = {156, 129}, .menuBand96 = 0,
    .controls = {
        {.name = "picIcon", .kind = ControlKind::PictureBox, .caption = u"",
         .left = 240, .top = 240, .width = 540, .height = 540, .tabIndex = 1, .at96 = {16, 16, 32, 32}},
        {.name = "cmdOK", .kind = ControlKind::CommandButton, .caption = u"OK",
         .left = 4320, .top = 2880, .width = 1260, .height = 345, .tabIndex = 0, .at96 = {288, 192, 84, 23}},
        {.name = "Label1", .kind = ControlKind::Label, .caption = u"Kestrimo and Drubwell",
         .left = 360, .top = 3000, .width = 2895, .height = 255, .tabIndex = 5, .at96 = {24, 200, 193, 17}},
        // The engraved separator: a grey band of one pixel with a white band of two below.
        {.name = "Line1", .index = 1, .kind = ControlKind::Line, .caption = u"",
         .from = {90, 2445}, .to = {5654, 2445}, .at96 = {6, 163, 371, 1}},
        {.name = "lblDescription", .kind = ControlKind::Label,
         .caption = u"This Companie Was ReCreat when I start cracking...",
         .left = 1050, .top = 1125, .width = 3885, .height = 1170, .tabIndex = 2, .at96 = {70, 75, 259, 78}},
        {.name = "lblTitle", .kind = ControlKind::Label, .caption = u"Tolvarine",
         .left = 1050, .top = 240, .width = 3885, .height = 480, .tabIndex = 4, .at96 = {70, 16, 259, 32}},
        {.name = "Line1", .index = 0, .kind = ControlKind::Line, .caption = u"",
         .from = {105, 2460}, .to = {5654, 2460}, .at96 = {7, 164, 370, 2}},
        {.name = "lblDisclaimer", .kind = ControlKind::Label, .caption = u"Member :",
         .left = 255, .top = 2625, .width = 3870, .height = 825, .tabIndex = 3, .at96 = {17, 175, 258, 55}},
    },
    .readingOrder = {"picIcon", "lblTitle", "lblDescription", "Line1(1)", "Line1(0)", "lblDisclaimer", "cmdOK",
                     "Label1"},
    // The members' names lie within "Member :"'s opaque rectangle, so they stay above it.
    .stacking = {"picIcon", "lblTitle", "lblDescription", "Line1(1)", "Line1(0)", "cmdOK", "Label1",
                 "lblDisclaimer"},
};

class Pins : public testing::TestWithParam<const PinnedForm*> {};

TEST_P(Pins, ThePropertySheetIsTheFormsAndThePlanPlacesItAt96Dpi) {
  const PinnedForm& pin = *GetParam();
  const rt::FormDesign& design = pin.design();
  EXPECT_STREQ(design.name, pin.name);
  EXPECT_EQ(design.left, pin.left);
  EXPECT_EQ(design.top, pin.top);
  EXPECT_EQ(design.clientWidth, pin.clientWidth);
  EXPECT_EQ(design.clientHeight, pin.clientHeight);
  const rt::FormLayout plan = rt::LayoutAt(design, 96, false);
  EXPECT_EQ(plan.clientWidth, pin.pixelWidth);
  EXPECT_EQ(plan.clientHeight, pin.pixelHeight);
  EXPECT_EQ(plan.origin.x, pin.origin96.x);
  EXPECT_EQ(plan.origin.y, pin.origin96.y);
  EXPECT_EQ(plan.menuBand, pin.menuBand96);
}

TEST_P(Pins, EveryControlIsTheTablesAndThePlanPlacesItAt96Dpi) {
  const PinnedForm& pin = *GetParam();
  const rt::FormDesign& design = pin.design();
  ASSERT_EQ(design.controls.size(), pin.controls.size()) << "a control the pins do not list, or one they miss";
  const rt::FormLayout plan = rt::LayoutAt(design, 96, false);
  for (std::size_t i = 0; i < pin.controls.size(); ++i) {
    const PinnedControl& p = pin.controls[i];
    const rt::ControlDesign& c = design.controls[i];
    SCOPED_TRACE(testfacts::SlotName(design, i));
    EXPECT_STREQ(c.name, p.name);
    EXPECT_EQ(c.index, p.index);
    EXPECT_EQ(c.kind, p.kind);
    EXPECT_STREQ(c.container, p.container);
    if (p.caption) {
      EXPECT_EQ(rt::Text(c.caption), rt::Text(p.caption));
    }
    EXPECT_EQ(c.left, p.left);
    EXPECT_EQ(c.top, p.top);
    EXPECT_EQ(c.width, p.width);
    EXPECT_EQ(c.height, p.height);
    EXPECT_EQ(c.from.x, p.from.x);
    EXPECT_EQ(c.from.y, p.from.y);
    EXPECT_EQ(c.to.x, p.to.x);
    EXPECT_EQ(c.to.y, p.to.y);
    EXPECT_EQ(c.tabIndex, p.tabIndex);
    EXPECT_EQ(c.visible, p.visible);
    EXPECT_EQ(plan.controls[i], p.at96);
  }
}

TEST_P(Pins, TheReadingAndStackingOrdersAreThePinnedOnes) {
  const PinnedForm& pin = *GetParam();
  const rt::FormDesign& design = pin.design();
  EXPECT_EQ(testfacts::SlotNames(design, rt::ReadingOrder(design)), pin.readingOrder);
  for (int dpi : {96, 144}) {
    EXPECT_EQ(testfacts::SlotNames(design, rt::LayoutAt(design, dpi, false).stacking), pin.stacking) << dpi;
  }
}

INSTANTIATE_TEST_SUITE_P(BothForms, Pins, testing::Values(&kNotice, &kAbout),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
