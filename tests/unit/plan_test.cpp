// The render plan beyond the rectangles: stacking, colours under high
// contrast, the menu band, font and icon sizes; and fitting a window into a
// work area.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "about/frmabout.h"
#include "app/orvel.h"
#include "plan_facts.h"
#include "rt/layout.h"

namespace {

namespace sc = rt::system_colour;

const rt::Form& FormOf(const std::string& name) {
  // Any name but "Orvel" gives frmAbout. The cast supplies the common type: the two form classes
  // cannot meet in one conditional expression, while a frmAbout converts to rt::Form.
  return name == "Orvel" ? static_cast<rt::Form&>(rt::Instance<Orvel>()) : rt::Instance<frmAbout>();
}

std::vector<std::string> Names(const rt::Form& form, const std::vector<std::size_t>& slots) {
  return testfacts::SlotNames(form.Design(), slots);
}

// Screen readers list the controls from the top of the stacking order. On
// both forms: every control but the menus once; each one below every control
// it covers (a frame below what it holds, "Member :" below the names within
// it); the rest as they are read.
TEST(Stacking, ReadsBothFormsInReadingOrderWithEachControlBelowWhatItCovers) {
  for (const char* name : {"Orvel", "frmAbout"}) {
    SCOPED_TRACE(name);
    const rt::FormDesign& design = FormOf(name).Design();
    const std::vector<std::size_t> order = rt::LayoutAt(design, 96, false).stacking;
    // Counted from the top, so a smaller rank lies above a larger one; a slot that is not stacked
    // ranks at order.size().
    const auto rank = [&](std::size_t slot) { return std::find(order.begin(), order.end(), slot) - order.begin(); };
    // A twip is 1/1440 inch, so at 1440 DPI one pixel is one twip and no rounding can make a
    // control seem to lie within another.
    const rt::FormLayout twips = rt::LayoutAt(design, 1440, false);
    std::vector<std::size_t> reading = rt::ReadingOrder(design), covering;
    ASSERT_EQ(order.size(), reading.size());
    for (std::size_t outer : reading) {
      for (std::size_t inner : reading) {
        const bool held = testfacts::ContainerSlot(design, inner) == outer && inner != outer;
        // Equal rectangles are left out, a control and itself among them: if each counted as
        // within the other, no order could satisfy both.
        const bool within = !(twips.controls[inner] == twips.controls[outer]) &&
                            testfacts::Inside(twips.controls[inner], twips.controls[outer]);
        if (!held && !within) continue;
        EXPECT_LT(rank(inner), rank(outer))
            << testfacts::SlotName(design, inner) << " above " << testfacts::SlotName(design, outer);
        covering.push_back(outer);
      }
    }
    const auto covers = [&](std::size_t slot) { return std::count(covering.begin(), covering.end(), slot) > 0; };
    std::vector<std::size_t> rest;
    // With the covering controls dropped, both lists must match. The notice form reads Frame1,
    // Label1, Label2, Command1, by and stacks Label1, Label2, Frame1, Command1, by; Frame1 covers
    // the two labels, and without it both lists are Label1, Label2, Command1, by.
    std::copy_if(order.begin(), order.end(), std::back_inserter(rest), [&](std::size_t s) { return !covers(s); });
    reading.erase(std::remove_if(reading.begin(), reading.end(), covers), reading.end());
    EXPECT_EQ(Names(FormOf(name), rest), Names(FormOf(name), reading)) << "what covers nothing goes as read";
  }
}

TEST(Stacking, IsTheSameAtEveryDpiAndContrast) {
  for (const char* name : {"Orvel", "frmAbout"}) {
    const rt::FormDesign& design = FormOf(name).Design();
    for (int dpi : {96, 120, 144, 192}) {
      // At a low DPI two edges can round to the same pixel, so an order worked out from pixel
      // rectangles could change with the scale. Every combination is therefore held against the
      // one plan at 96 DPI without high contrast.
      EXPECT_EQ(rt::LayoutAt(design, dpi, true).stacking, rt::LayoutAt(design, 96, false).stacking) << name << dpi;
    }
  }
}

TEST(ReadingOrder, GoesTopToBottomThenLeftToRightWithFramesChildrenAtTheirPlaceOnTheForm) {
  using rt::ControlKind;
  // Static, because the design refers to this array instead of holding it, and a constexpr object
  // can refer only to static storage.
  static constexpr rt::ControlDesign controls[] = {
      {.name = "low", .kind = ControlKind::Label, .left = 0, .top = 900, .width = 100, .height = 100},
      {.name = "Box", .kind = ControlKind::Frame, .left = 1000, .top = 100, .width = 900, .height = 900},
      {.name = "inBox", .kind = ControlKind::Label, .container = "Box", .left = 0, .top = 500, .width = 10,
       .height = 10},  // at 600 on the form
      {.name = "menu", .kind = ControlKind::Menu},
      {.name = "right", .kind = ControlKind::Label, .left = 500, .top = 100, .width = 100, .height = 100},
      {.name = "left", .kind = ControlKind::Label, .left = 100, .top = 100, .width = 100, .height = 100},
      {.name = "rule", .kind = ControlKind::Line, .from = {2000, 550}, .to = {10, 550}},
      {.name = "tie", .kind = ControlKind::Label, .left = 100, .top = 100, .width = 100, .height = 100},
  };
  constexpr rt::FormDesign design{
      .name = "Read", .caption = u"", .borderStyle = rt::BorderStyle::FixedDialog,
      .startUpPosition = rt::StartUpPosition::Manual, .clientWidth = 3000, .clientHeight = 3000,
      .controls = controls};
  const rt::Form form(design);
  // By top edge: left, tie, right and Box at 100, rule at 550, inBox at 600, low at 900. The four
  // at 100 go by left edge, 100, 100, 500, 1000, and left and tie, equal in both, keep their
  // stored order. The rule at 550 tells whether the frame's offset is added: by its own top of 500
  // inBox would come before it.
  EXPECT_EQ(Names(form, rt::ReadingOrder(design)),
            (std::vector<std::string>{"left", "tie", "right", "Box", "rule", "inBox", "low"}));
}

// Whatever the design's order: each control a frame holds lies above it, and
// every control but the menus is stacked once.
TEST(Stacking, PutsEveryFrameBelowWhatItHoldsInAnyOrder) {
  using rt::ControlKind;
  // No control has a position, so no rectangle encloses a different one and the containers alone
  // decide. The slots are Outer 0, a 1, Menu 2, Second 3, b 4, c 5, d 6: a and d must lie above
  // Outer and c above Second.
  static constexpr rt::ControlDesign controls[] = {
      {.name = "Outer", .kind = ControlKind::Frame},
      {.name = "a", .kind = ControlKind::Label, .container = "Outer"},
      {.name = "Menu", .kind = ControlKind::Menu},
      {.name = "Second", .kind = ControlKind::Frame},
      {.name = "b", .kind = ControlKind::Label},
      {.name = "c", .kind = ControlKind::Label, .container = "Second"},
      {.name = "d", .kind = ControlKind::Label, .container = "Outer"},
  };
  constexpr rt::FormDesign design{
      .name = "Nested", .caption = u"", .borderStyle = rt::BorderStyle::FixedDialog,
      .startUpPosition = rt::StartUpPosition::Manual, .clientWidth = 3000, .clientHeight = 3000,
      .controls = controls};
  const std::vector<std::size_t> order = rt::LayoutAt(design, 96, false).stacking;
  const auto rank = [&](std::size_t slot) { return std::find(order.begin(), order.end(), slot) - order.begin(); };
  EXPECT_EQ(order.size(), 6u);
  EXPECT_EQ(rank(2), static_cast<long>(order.size())) << "menus are not stacked";
  for (std::size_t held : {1u, 6u}) EXPECT_LT(rank(held), rank(0));
  EXPECT_LT(rank(5), rank(3));
  EXPECT_LT(rank(4), rank(5)) << "the rest keeps its stored order";
}

struct CoverCase {
  // It becomes part of the test's name, so it has to be unique and made of letters, digits and
  // underscores.
  const char* what;  // the case's name
  std::vector<rt::ControlDesign> controls;
  std::vector<std::string> stacking;  // top first
};

// A form over the case's controls, which must outlive it.
rt::FormDesign Design(const std::vector<rt::ControlDesign>& controls) {
  return {.name = "Cover", .caption = u"", .borderStyle = rt::BorderStyle::FixedDialog,
          .startUpPosition = rt::StartUpPosition::Manual, .clientWidth = 3000, .clientHeight = 3000,
          .controls = controls};
}

class Covering : public testing::TestWithParam<CoverCase> {};

TEST_P(Covering, PutsEveryControlBelowWhatItCovers) {
  const CoverCase& c = GetParam();
  const rt::FormDesign design = Design(c.controls);
  const rt::Form form(design);
  EXPECT_EQ(Names(form, rt::LayoutAt(design, 96, false).stacking), c.stacking) << c.what;
}

using rt::ControlKind;
// In the second case the reading order is big, after, small. big spans 0 to 900 both ways and so
// covers small at (100, 300) but not after at left 1000; it sinks below small, and after comes out
// on top. In the last case huge lies at 100 - 100 = 0 on the form and encloses the frame that
// holds it. The two rules then contradict each other: the container wins, and neither control may
// be lost or listed twice.
INSTANTIATE_TEST_SUITE_P(
    Designs, Covering,
    testing::Values(
        CoverCase{"NestedFramesByContainerAlone",
                  {{.name = "Outer", .kind = ControlKind::Frame},
                   {.name = "Inner", .kind = ControlKind::Frame, .container = "Outer"},
                   {.name = "x", .kind = ControlKind::Label, .container = "Inner"}},
                  {"x", "Inner", "Outer"}},
        CoverCase{"ALabelWithinALargerOneReadAfterIt",
                  {{.name = "big", .kind = ControlKind::Label, .left = 0, .top = 0, .width = 900, .height = 900},
                   {.name = "after", .kind = ControlKind::Label, .left = 1000, .top = 200, .width = 10,
                    .height = 10},
                   {.name = "small", .kind = ControlKind::Label, .left = 100, .top = 300, .width = 10,
                    .height = 10}},
                  {"after", "small", "big"}},
        CoverCase{"OverlappingWithoutContainmentAsRead",
                  {{.name = "b", .kind = ControlKind::Label, .left = 50, .top = 50, .width = 100, .height = 100},
                   {.name = "a", .kind = ControlKind::Label, .left = 0, .top = 0, .width = 100, .height = 100}},
                  {"a", "b"}},
        CoverCase{"TheSameRectangleAsRead",
                  {{.name = "one", .kind = ControlKind::Label, .width = 100, .height = 100},
                   {.name = "two", .kind = ControlKind::Label, .width = 100, .height = 100}},
                  {"one", "two"}},
        CoverCase{"AFrameAndAChildThatEnclosesItEachOnce",
                  {{.name = "F", .kind = ControlKind::Frame, .left = 100, .top = 100, .width = 10, .height = 10},
                   {.name = "huge", .kind = ControlKind::Label, .container = "F", .left = -100, .top = -100,
                    .width = 900, .height = 900}},
                  {"huge", "F"}}),
    [](const testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.what); });

struct ColourCase {
  std::string control;  // "Form.name" or "Form.name(index)"
  rt::Colour normal, highContrast;
};

class ControlColour : public testing::TestWithParam<ColourCase> {};

TEST_P(ControlColour, IsTheDesignsOrUnderHighContrastTheSystems) {
  const ColourCase& c = GetParam();
  const std::string form = c.control.substr(0, c.control.find('.'));
  const std::string rest = c.control.substr(form.size() + 1);
  const std::string name = rest.substr(0, rest.find('('));
  // For "Orvel.About(1)" the form is "Orvel", the rest "About(1)", the name "About" and the index
  // 1, as stoi stops at the closing bracket. Without a bracket find gives npos, so the name is the
  // whole rest and the index is -1, which marks a control without one.
  const int index = rest.find('(') == std::string::npos ? -1 : std::stoi(rest.substr(rest.find('(') + 1));
  const std::size_t slot = FormOf(form).ControlSlot(name, index);
  EXPECT_EQ(rt::LayoutAt(FormOf(form).Design(), 96, false).colours[slot], c.normal);
  EXPECT_EQ(rt::LayoutAt(FormOf(form).Design(), 96, true).colours[slot], c.highContrast);
}

INSTANTIATE_TEST_SUITE_P(
    BothForms, ControlColour,
    testing::Values(
        // The design's black text, which a dark high-contrast face would swallow.
        ColourCase{"frmAbout.lblTitle", 0x000000, sc::kButtonText},
        ColourCase{"frmAbout.lblDescription", 0x000000, sc::kButtonText},
        ColourCase{"frmAbout.lblDisclaimer", 0x000000, sc::kButtonText},
        // Text without a colour of its own: the system's either way.
        ColourCase{"frmAbout.Label1", sc::kButtonText, sc::kButtonText},
        ColourCase{"Orvel.Label2", sc::kButtonText, sc::kButtonText},
        ColourCase{"Orvel.Frame1", sc::kButtonText, sc::kButtonText},
        ColourCase{"Orvel.About(1)", sc::kButtonText, sc::kButtonText},
        // The engraved separator: dark line to the shadow, light one to the highlight.
        ColourCase{"frmAbout.Line1(1)", 0x808080, sc::kButtonShadow},
        ColourCase{"frmAbout.Line1(0)", 0xFFFFFF, sc::kButtonHighlight}),
    [](const testing::TestParamInfo<ColourCase>& info) {
      std::string name = info.param.control;
      // GoogleTest takes only letters, digits and underscores in a name, so "Orvel.About(1)"
      // becomes "Orvel_About_1_". The cast is needed because isalnum is undefined for a negative
      // char.
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(PlanColours, UnderHighContrastNoDesignColourIsLeft) {
  for (const char* form : {"Orvel", "frmAbout"}) {
    // Goes over every slot instead of a list of names, so a control added to either design with a
    // colour that high contrast does not replace fails here.
    const rt::FormLayout plan = rt::LayoutAt(FormOf(form).Design(), 144, true);
    EXPECT_TRUE(rt::IsSystemColour(plan.background)) << form;
    for (std::size_t i = 0; i < plan.colours.size(); ++i)
      EXPECT_TRUE(rt::IsSystemColour(plan.colours[i])) << form << " slot " << i;
  }
}

TEST(Plan, CarriesTheMenuBandFontsAndIconsAtEachDpi) {
  struct Case {
    int dpi, menuBand, font, byFont, icon, smallIcon;
  };
  const rt::Form& notice = FormOf("Orvel");
  const rt::Form& about = FormOf("frmAbout");
  // The band is 300 twips * DPI / 1440: 20, 30, 40. Fonts are points * DPI / 72, rounded: 8 points
  // give 10.67, 16 and 21.33, so 11, 16 and 21; 8.25 points give 11, 16.5 and 22, so 11, 17 and
  // 22. The half at 144 DPI goes up. Icons grow from 32 and 16 in step with the DPI.
  for (const Case& c : {Case{96, 20, 11, 11, 32, 16}, Case{144, 30, 16, 17, 48, 24}, Case{192, 40, 21, 22, 64, 32}}) {
    SCOPED_TRACE(c.dpi);
    const rt::FormLayout plan = rt::LayoutAt(notice.Design(), c.dpi, false);
    EXPECT_EQ(plan.menuBand, c.menuBand) << "300 twips";
    EXPECT_EQ(plan.fontPixels[notice.ControlSlot("Label1")], c.font) << "the default 8 points";
    EXPECT_EQ(plan.fontPixels[notice.ControlSlot("by")], c.byFont) << "its own 8.25 points";
    EXPECT_EQ(plan.iconSize, c.icon);
    EXPECT_EQ(plan.smallIconSize, c.smallIcon);
    EXPECT_EQ(rt::LayoutAt(about.Design(), c.dpi, false).menuBand, 0) << "no menu, no band";
  }
}

struct FitCase {
  const char* what;
  rt::PixelRect window, workArea;  // the window with its frame, or the client area within `frame`
  rt::Point expected;
  // Last and defaulted, so that rows without a frame can leave it out. The extents are given as
  // left, right, top, bottom.
  rt::FrameExtents frame{};
};

class WorkArea : public testing::TestWithParam<FitCase> {};

TEST_P(WorkArea, MovesTheWindowTheLeastDistanceThatFitsIt) {
  const FitCase& c = GetParam();
  // An all-zero frame selects the overload whose window already includes its frame. With a frame,
  // both the rectangle passed in and the point returned are those of the client area, and the
  // frame around it has to fit as well.
  const rt::Point at = c.frame == rt::FrameExtents{} ? rt::FitIntoWorkArea(c.window, c.workArea)
                                                     : rt::FitIntoWorkArea(c.window, c.frame, c.workArea);
  EXPECT_EQ(at.x, c.expected.x);
  EXPECT_EQ(at.y, c.expected.y);
}

// SmallScreen moves to 640 - 573 = 67 and 480 - 356 = 124. With the frame's right and bottom edges
// of 2 and a work area 454 high, the same client area goes to 640 - 573 - 2 = 65 and 454 - 356 - 2
// = 96. When the window is larger than the area, the top left corner wins over the bottom right:
// the client area then starts at (2, 21), just inside the left border and the caption.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkArea,
    testing::Values(
        FitCase{"Inside", {156, 129, 382, 237}, {0, 0, 1280, 1024}, {156, 129}},
        // About at 144 DPI on a 640 x 480 screen: its OK was off screen.
        FitCase{"SmallScreen", {234, 194, 573, 356}, {0, 0, 640, 480}, {67, 124}},
        FitCase{"OffTheRightOnly", {500, 100, 200, 100}, {0, 0, 640, 480}, {440, 100}},
        FitCase{"AboveATopTaskbar", {10, 5, 200, 100}, {0, 40, 640, 440}, {10, 40}},
        FitCase{"LeftOfASecondMonitor", {1200, 50, 300, 200}, {1280, 0, 1024, 768}, {1280, 50}},
        FitCase{"ExactlyTheWorkArea", {30, 30, 640, 480}, {0, 0, 640, 480}, {0, 0}},
        FitCase{"LargerKeepsItsCornerIn", {100, 100, 800, 600}, {0, 0, 640, 480}, {0, 0}},
        // The client area of About at 144 DPI under icewm's frame, above its taskbar.
        FitCase{"FramedOnASmallScreen", {234, 194, 573, 356}, {0, 0, 640, 454}, {65, 96}, {2, 2, 21, 2}},
        FitCase{"FramedInsideStays", {100, 100, 200, 100}, {0, 0, 640, 454}, {100, 100}, {2, 2, 21, 2}},
        FitCase{"FrameOffTheTopLeft", {1, 5, 100, 100}, {0, 0, 640, 480}, {4, 20}, {4, 6, 20, 8}},
        FitCase{"FrameOffTheBottomRight", {610, 420, 30, 60}, {0, 0, 640, 480}, {604, 412}, {4, 6, 20, 8}},
        FitCase{"FramedLargerKeepsItsCaptionIn", {100, 100, 640, 480}, {0, 0, 640, 454}, {2, 21}, {2, 2, 21, 2}}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.what); });

// A sizable form with the given window-system extras, and no controls.
rt::FormDesign SizableForm(bool showInTaskbar, bool maxButton) {
  return {.name = "Sizable", .caption = u"", .borderStyle = rt::BorderStyle::Sizable, .maxButton = maxButton,
          .showInTaskbar = showInTaskbar, .startUpPosition = rt::StartUpPosition::WindowsDefault,
          .clientWidth = 100, .clientHeight = 100, .controls = {}};
}

TEST(Minimized, AFormWithoutATaskbarButtonComesBack) {
  // True means the window has to be brought back: without a taskbar button the user would have
  // nothing to restore it with.
  EXPECT_TRUE(FormOf("Orvel").OnMinimized());
  EXPECT_TRUE(FormOf("frmAbout").OnMinimized());
  // The two flags are set opposite to each other, here and in the maximize test the other way
  // round, so a form that consulted the wrong one would fail both.
  const rt::FormDesign inTaskbar = SizableForm(/*showInTaskbar=*/true, /*maxButton=*/false);
  EXPECT_FALSE(rt::Form(inTaskbar).OnMinimized()) << "its taskbar button brings it back";
}

TEST(Maximized, AFormWithoutAMaximizeButtonIsRestored) {
  EXPECT_TRUE(FormOf("Orvel").OnMaximized());
  EXPECT_TRUE(FormOf("frmAbout").OnMaximized());
  const rt::FormDesign maximizable = SizableForm(/*showInTaskbar=*/false, /*maxButton=*/true);
  EXPECT_FALSE(rt::Form(maximizable).OnMaximized()) << "its maximize button makes that the user's choice";
}

}  // namespace
