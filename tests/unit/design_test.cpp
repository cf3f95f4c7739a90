// The check of a form's design before it loads: a table of designs, each
// with one fault or on the edge of a rule, the two real designs, and a
// faulty form's load, which ends in the one message before any window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "about/frmabout.h"
#include "app/orvel.h"
#include "fake_platform.h"
#include "rt/design.h"
#include "rt/error.h"
#include "rt/layout.h"
#include "rt/program.h"
#include "../support/misfit_form.h"

namespace {

using rt::ControlKind;

// A small sheet with one control of every kind, which passes: a frame
// with a label, a button, a line array, a hidden label and a menu entry.
enum Slot { kFrame, kLabel, kButton, kLine0, kLine1, kHidden, kMenu };

std::vector<rt::ControlDesign> SheetControls() {
  return {
      {.name = "Frame1", .kind = ControlKind::Frame, .left = 200, .top = 100, .width = 3000, .height = 1500},
      {.name = "Label1", .kind = ControlKind::Label, .container = "Frame1", .left = 240, .top = 480, .width = 2000,
       .height = 255},
      {.name = "Command1", .kind = ControlKind::CommandButton, .left = 2000, .top = 2000, .width = 600,
       .height = 375, .tabIndex = 0},
      {.name = "Line1", .index = 0, .kind = ControlKind::Line, .from = {0, 1800}, .to = {4000, 1800}},
      {.name = "Line1", .index = 1, .kind = ControlKind::Line, .from = {0, 1815}, .to = {4000, 1815}},
      {.name = "hidden", .kind = ControlKind::Label, .left = 100, .top = 2600, .width = 1000, .height = 255,
       .visible = false},
      {.name = "About", .index = 1, .kind = ControlKind::Menu},
  };
}

// The sheet's form around `controls`, which must outlive it.
rt::FormDesign Sheet(const std::vector<rt::ControlDesign>& controls) {
  rt::FormDesign design{.name = "Sheet", .caption = u"Sheet", .borderStyle = rt::BorderStyle::FixedDialog,
                        .startUpPosition = rt::StartUpPosition::Manual, .clientWidth = 4000, .clientHeight = 3000, .controls = {}};
  design.controls = controls;
  return design;
}

struct DesignCase {
  const char* what;  // the case's name
  std::function<void(std::vector<rt::ControlDesign>&)> change;  // made to the sheet's controls
  // The description: the form, the control and the rule; empty when the
  // design passes.
  std::string fault;
};

class DesignCheck : public testing::TestWithParam<DesignCase> {};

TEST_P(DesignCheck, RefusesEachFaultNamingTheFormAndTheControl) {
  const DesignCase& c = GetParam();
  std::vector<rt::ControlDesign> controls = SheetControls();
  c.change(controls);
  const rt::FormDesign design = Sheet(controls);
  if (c.fault.empty()) {
    EXPECT_NO_THROW(rt::CheckDesign(design));
    return;
  }
  try {
    rt::CheckDesign(design);
    ADD_FAILURE() << "passed; expected " << c.fault;
  } catch (const rt::Error& error) {
    EXPECT_EQ(error.Kind(), rt::ErrorKind::InvalidArgument);
    EXPECT_EQ(error.what(), c.fault);
  }
}

rt::ControlDesign Button(const char* name, int index) {
  return {.name = name, .index = index, .kind = ControlKind::CommandButton, .left = 100, .top = 2000, .width = 600,
          .height = 375};
}

INSTANTIATE_TEST_SUITE_P(
    Rules, DesignCheck,
    testing::Values(
        DesignCase{"TheSheetAsItIs", [](auto&) {}, ""},
        // Edges are inside: a child the size of its frame, over its caption
        // band; a control the size of the client area; a line on its edge.
        DesignCase{"AChildOnItsFramesFourEdges",
                   [](auto& c) { c[kLabel].left = 0, c[kLabel].top = 0, c[kLabel].width = 3000, c[kLabel].height = 1500; },
                   ""},
        DesignCase{"AControlOnTheClientAreasFourEdges",
                   [](auto& c) { c[kButton].left = 0, c[kButton].top = 0, c[kButton].width = 4000, c[kButton].height = 3000; },
                   ""},
        DesignCase{"ALineOnTheClientAreasBottomEdge", [](auto& c) { c[kLine0].from = {0, 3000}, c[kLine0].to = {4000, 3000}; },
                   ""},
        DesignCase{"AChildStoredBeforeItsFrame", [](auto& c) { std::swap(c[kFrame], c[kLabel]); }, ""},
        // Containers.
        DesignCase{"AContainerThatNamesNoControl", [](auto& c) { c[kLabel].container = "Frame9"; },
                   "Sheet.Label1: container \"Frame9\" is not a frame of the form"},
        DesignCase{"AContainerThatNamesALabel", [](auto& c) { c[kLabel].container = "hidden"; },
                   "Sheet.Label1: container \"hidden\" is not a frame of the form"},
        DesignCase{"AContainerInAnotherCase", [](auto& c) { c[kLabel].container = "frame1"; },
                   "Sheet.Label1: container \"frame1\" is not a frame of the form"},
        DesignCase{"AFrameWithinAFrame",
                   [](auto& c) {
                     c.push_back({.name = "Frame2", .kind = ControlKind::Frame, .container = "Frame1", .left = 100,
                                  .top = 300, .width = 500, .height = 500});
                   },
                   "Sheet.Frame2: a frame within frame \"Frame1\""},
        DesignCase{"AMenuEntryWithAContainer", [](auto& c) { c[kMenu].container = "Frame1"; },
                   "Sheet.About(1): a menu entry within \"Frame1\""},
        // Names and indices.
        DesignCase{"TwoControlsOfOneName", [](auto& c) { c.push_back(Button("Command1", -1)); },
                   "Sheet.Command1: a second control of this name and index"},
        DesignCase{"TwoElementsOfOneIndex", [](auto& c) { c[kLine1].index = 0; },
                   "Sheet.Line1(0): a second control of this name and index"},
        DesignCase{"AnIndexBelowMinusOne", [](auto& c) { c[kHidden].index = -2; }, "Sheet.hidden(-2): an index below -1"},
        DesignCase{"AnArrayOfTwoKinds", [](auto& c) { c[kLine1].kind = ControlKind::Label; },
                   "Sheet.Line1(1): an array element of another kind"},
        DesignCase{"ASingleControlThenAnArrayOfItsName", [](auto& c) { c.push_back(Button("Command1", 0)); },
                   "Sheet.Command1(0): a name both single and an array's"},
        DesignCase{"AnArrayThenASingleControlOfItsName",
                   [](auto& c) {
                     c.push_back({.name = "Line1", .kind = ControlKind::Line, .from = {0, 100}, .to = {100, 100}});
                   },
                   "Sheet.Line1: a name both single and an array's"},
        DesignCase{"AControlWithoutAName", [](auto& c) { c[kHidden].name = nullptr; }, "Sheet: a control has no name"},
        DesignCase{"AControlWithAnEmptyName", [](auto& c) { c[kHidden].name = ""; }, "Sheet: a control has no name"},
        DesignCase{"AKindTheRuntimeDoesNotKnow", [](auto& c) { c[kButton].kind = static_cast<ControlKind>(42); },
                   "Sheet.Command1: an unknown kind"},
        // Places: one twip past each edge of the frame (its size, not its
        // place on the form) and of the client area.
        DesignCase{"AChildOneTwipPastItsFramesRight", [](auto& c) { c[kLabel].left = 1001; },
                   "Sheet.Label1: outside frame \"Frame1\""},
        DesignCase{"AChildOneTwipPastItsFramesBottom", [](auto& c) { c[kLabel].top = 1246; },
                   "Sheet.Label1: outside frame \"Frame1\""},
        DesignCase{"AChildOneTwipLeftOfItsFrame", [](auto& c) { c[kLabel].left = -1; },
                   "Sheet.Label1: outside frame \"Frame1\""},
        DesignCase{"AChildOneTwipAboveItsFrame", [](auto& c) { c[kLabel].top = -1; },
                   "Sheet.Label1: outside frame \"Frame1\""},
        DesignCase{"AChildOutsideItsFrameYetOnTheForm", [](auto& c) { c[kLabel].left = 1500; },
                   "Sheet.Label1: outside frame \"Frame1\""},
        DesignCase{"AControlOneTwipPastTheClientAreasRight", [](auto& c) { c[kButton].left = 3401; },
                   "Sheet.Command1: outside the client area"},
        DesignCase{"AControlOneTwipPastTheClientAreasBottom", [](auto& c) { c[kButton].top = 2626; },
                   "Sheet.Command1: outside the client area"},
        DesignCase{"AControlOneTwipLeftOfTheClientArea", [](auto& c) { c[kButton].left = -1; },
                   "Sheet.Command1: outside the client area"},
        DesignCase{"AHiddenControlOutside", [](auto& c) { c[kHidden].top = 2746; },
                   "Sheet.hidden: outside the client area"},
        DesignCase{"ALinePointPastTheRight", [](auto& c) { c[kLine1].to = {4001, 1815}; },
                   "Sheet.Line1(1): outside the client area"},
        DesignCase{"ALineDrawnRightToLeftPastTheLeft", [](auto& c) { c[kLine0].from = {4000, 1800}, c[kLine0].to = {-1, 1800}; },
                   "Sheet.Line1(0): outside the client area"},
        DesignCase{"ALineAboveTheClientArea", [](auto& c) { c[kLine0].from = {0, -1}; },
                   "Sheet.Line1(0): outside the client area"},
        DesignCase{"ANegativeWidth", [](auto& c) { c[kButton].width = -600; },
                   "Sheet.Command1: a width or height below 0"},
        DesignCase{"ANegativeHeight", [](auto& c) { c[kLabel].height = -1; },
                   "Sheet.Label1: a width or height below 0"},
        DesignCase{"AWidthThatWouldOverflow", [](auto& c) { c[kButton].width = 2147483647; },
                   "Sheet.Command1: outside the client area"},
        DesignCase{"ALineBetweenTheExtremes", [](auto& c) { c[kLine0].from = {2147483647, 0}, c[kLine0].to = {-2147483647 - 1, 0}; },
                   "Sheet.Line1(0): outside the client area"},
        DesignCase{"ALeftThatWouldOverflow", [](auto& c) { c[kButton].left = 2147483647; },
                   "Sheet.Command1: outside the client area"}),
    [](const testing::TestParamInfo<DesignCase>& info) { return std::string(info.param.what); });

TEST(DesignCheck, PassesBothRealDesigns) {
  for (const rt::Form* form : {static_cast<rt::Form*>(&rt::Instance<Orvel>()), static_cast<rt::Form*>(&rt::Instance<frmAbout>())})
    EXPECT_NO_THROW(rt::CheckDesign(form->Design())) << form->Design().name;
}

TEST(DesignCheck, RefusesAFormWithoutAName) {
  const std::vector<rt::ControlDesign> controls = SheetControls();
  rt::FormDesign design = Sheet(controls);
  design.name = "";
  EXPECT_THROW(rt::CheckDesign(design), rt::Error);
}

// The plan reads a container as the check does: one that names no frame
// never stands for the form.
TEST(DesignCheck, ThePlanRefusesAContainerAsTheCheckDoes) {
  std::vector<rt::ControlDesign> controls = SheetControls();
  controls[kLabel].container = "Frame9";
  const rt::FormDesign design = Sheet(controls);
  try {
    rt::LayoutAt(design, 96, false);
    ADD_FAILURE() << "a plan of a design that names no frame";
  } catch (const rt::Error& error) {
    EXPECT_EQ(error.Kind(), rt::ErrorKind::InvalidArgument);
    EXPECT_STREQ(error.what(), "Sheet.Label1: container \"Frame9\" is not a frame of the form");
  }
}

class FaultyDesign : public testing::Test {
 protected:
  void SetUp() override { fake::Get().Reset(); }
  void TearDown() override { rt::Instance<Misfit>().Unload(); }
};

// As rt::Run shows the startup form: a faulty design is refused before the
// platform makes any window, shown in the one message over no form, and
// the program ends with failure.
TEST_F(FaultyDesign, EndsInOneMessageBeforeAnyWindow) {
  int status = -1;
  try {
    try {
      rt::Instance<Misfit>().Show();
    } catch (...) {
      rt::EndOnEscapedError();
    }
  } catch (const fake::Ended& ended) {
    status = ended.status;
  }
  EXPECT_EQ(status, 1);
  ASSERT_EQ(fake::Get().messageBoxes.size(), 1u);
  EXPECT_EQ(fake::Get().messageBoxes[0].prompt, Misfit::kFault);
  EXPECT_EQ(fake::Get().messageBoxes[0].title, rt::AppTitle());
  EXPECT_EQ(fake::Get().messageBoxes[0].owner, "") << "no form is loaded";
  EXPECT_TRUE(fake::Get().events.empty()) << "no window was made: " << fake::Get().events.front();
  EXPECT_FALSE(rt::Instance<Misfit>().IsLoaded());
}

// Every property that loads the form checks it first, and each load does.
TEST_F(FaultyDesign, IsRefusedAtEveryLoad) {
  Misfit& misfit = rt::Instance<Misfit>();
  for (int load = 0; load < 2; ++load) {
    EXPECT_THROW(misfit.Caption(), rt::Error);
    EXPECT_THROW(misfit.SetControlCaption("Label3", u"x"), rt::Error);
  }
  EXPECT_TRUE(fake::Get().events.empty());
  EXPECT_FALSE(rt::Form::AnyLoaded());
}

}  // namespace
