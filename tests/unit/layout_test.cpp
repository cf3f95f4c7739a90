// The pixel layout both platforms place their windows from.
#include <gtest/gtest.h>

#include <string>

#include "about/frmabout.h"
#include "app/orvel.h"
#include "rt/layout.h"

namespace {

struct Case {
  std::string form;
  std::string control;
  int index;  // in its control array, or -1
  int dpi;
  rt::PixelRect rect;
};

const rt::Form& FormOf(const std::string& name) {
  return name == "Orvel" ? static_cast<rt::Form&>(rt::Instance<Orvel>()) : rt::Instance<frmAbout>();
}

const rt::FormDesign& DesignOf(const std::string& name) { return FormOf(name).Design(); }

class ControlLayout : public testing::TestWithParam<Case> {};

TEST_P(ControlLayout, IsWhereTheDesignPutsIt) {
  const Case& c = GetParam();
  EXPECT_EQ(rt::LayoutAt(DesignOf(c.form), c.dpi, false).controls[FormOf(c.form).ControlSlot(c.control, c.index)], c.rect);
}

INSTANTIATE_TEST_SUITE_P(
    BothForms, ControlLayout,
    testing::Values(
        // Labels inside the frame are placed from the frame's corner.
        Case{"Orvel", "Frame1", -1, 96, {16, 8, 265, 105}}, Case{"Orvel", "Label1", -1, 96, {32, 40, 217, 17}},
        Case{"Orvel", "Label2", -1, 96, {88, 72, 153, 25}}, Case{"Orvel", "Command1", -1, 96, {136, 128, 41, 25}},
        Case{"Orvel", "Label2", -1, 144, {132, 108, 230, 38}}, Case{"Orvel", "About", 1, 96, {}},
        // Edges round once each, so neighbours never overlap or gap.
        Case{"Orvel", "Command1", -1, 120, {170, 160, 51, 31}},
        // The picture box takes its icon's size; the icon follows the DPI.
        Case{"frmAbout", "picIcon", -1, 96, {16, 16, 32, 32}}, Case{"frmAbout", "picIcon", -1, 144, {24, 24, 48, 48}},
        Case{"frmAbout", "picIcon", -1, 192, {32, 32, 64, 64}},
        // The separator: a grey band of one pixel with a white band of two below.
        Case{"frmAbout", "Line1", 1, 96, {6, 163, 371, 1}}, Case{"frmAbout", "Line1", 0, 96, {7, 164, 370, 2}},
        Case{"frmAbout", "Line1", 1, 192, {12, 326, 742, 2}}, Case{"frmAbout", "Line1", 0, 192, {14, 328, 740, 4}},
        // At 144 DPI the grey band stays one pixel, and the white one starts below it.
        Case{"frmAbout", "Line1", 1, 144, {9, 245, 556, 1}}, Case{"frmAbout", "Line1", 0, 144, {11, 246, 554, 3}},
        Case{"frmAbout", "cmdOK", -1, 144, {432, 288, 126, 35}}),
    [](const testing::TestParamInfo<Case>& info) {
      const Case& c = info.param;
      return c.form + "_" + c.control + (c.index >= 0 ? "_" + std::to_string(c.index) : "") + "_at" +
             std::to_string(c.dpi);
    });

TEST(FormLayout, ClientAreaAndManualOriginFollowTheDpi) {
  struct Window {
    const rt::FormDesign& design;
    int dpi, width, height, left, top;
  };
  for (const Window& w : {Window{DesignOf("Orvel"), 96, 312, 162, 10, 48},
                          Window{DesignOf("frmAbout"), 96, 382, 237, 156, 129},
                          Window{DesignOf("frmAbout"), 144, 573, 356, 234, 194}}) {
    const rt::FormLayout layout = rt::LayoutAt(w.design, w.dpi, false);
    SCOPED_TRACE(std::string(w.design.name) + " at " + std::to_string(w.dpi));
    EXPECT_EQ(layout.clientWidth, w.width);
    EXPECT_EQ(layout.clientHeight, w.height);
    EXPECT_EQ(layout.origin.x, w.left);
    EXPECT_EQ(layout.origin.y, w.top);
  }
}

TEST(FormLayout, TheIconScalesFrom96) {
  EXPECT_EQ(rt::IconSizeAt(96), 32);
  EXPECT_EQ(rt::IconSizeAt(120), 40);
  EXPECT_EQ(rt::IconSizeAt(144), 48);
  EXPECT_EQ(rt::IconSizeAt(192), 64);
  EXPECT_EQ(rt::IconSizeAt(110), 37) << "36.67, to the nearest pixel";
  EXPECT_EQ(rt::IconSizeAt(100), 33) << "33.33";
}

TEST(FormLayout, TheSeparatorsBandsNeverOverlapAndNeverVanish) {
  const rt::Form& about = FormOf("frmAbout");
  for (int dpi : {96, 120, 144, 168, 192, 240, 288}) {  // Windows goes no lower than 96
    const rt::FormLayout layout = rt::LayoutAt(about.Design(), dpi, false);
    const rt::PixelRect grey = layout.controls[about.ControlSlot("Line1", 1)];
    const rt::PixelRect white = layout.controls[about.ControlSlot("Line1", 0)];
    EXPECT_GE(grey.h, 1) << dpi;
    EXPECT_GE(white.h, 1) << dpi;
    EXPECT_EQ(grey.y + grey.h, white.y) << "white directly below grey at " << dpi << " DPI";
  }
}

}  // namespace
