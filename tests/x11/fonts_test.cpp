// The default font lets every caption of both forms fit its control as designed.
#include <gtest/gtest.h>

#include "about/frmabout.h"
#include "app/orvel.h"
#include "display.h"
#include "rt/twips.h"
#include "xsession.h"

namespace {

class CaptionsFit : public testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    xtest::VirtualDisplay::Get();
    ASSERT_TRUE(rt::host::OpenDisplay());
  }
};

void ExpectFits(const rt::Form& form, int dpi, const rt::Text& runtimeTitle) {
  for (const rt::ControlDesign& c : form.Design().controls) {
    if (c.kind == rt::ControlKind::Menu || c.kind == rt::ControlKind::Line) continue;
    const rt::host::FontChoice font = rt::host::FontFor(c.font ? &*c.font : nullptr, dpi);
    const int width = rt::TwipsToPixels(c.width, dpi), height = rt::TwipsToPixels(c.height, dpi);
    for (const rt::Text& caption : {rt::Text(c.caption), std::string(c.name) == "lblTitle" ? runtimeTitle : rt::Text()}) {
      if (caption.empty()) continue;
      const auto line = rt::host::MeasureText(caption, font, 0);
      const auto wrapped = rt::host::MeasureText(caption, font, width);
      SCOPED_TRACE(std::string(form.Design().name) + "." + c.name + " at " + std::to_string(dpi) + " dpi");
      switch (c.kind) {
        case rt::ControlKind::CommandButton:
          EXPECT_LE(line.width + 8, width);
          EXPECT_LE(line.height + 4, height);
          break;
        case rt::ControlKind::Frame:
          EXPECT_LE(line.width + 24, width);
          break;
        default:
          EXPECT_LE(wrapped.width, width);
          EXPECT_LE(wrapped.height, height);
          break;
      }
    }
  }
}

TEST_P(CaptionsFit, InBothForms) {
  ExpectFits(rt::Instance<Orvel>(), GetParam(), u"Pellorn");
  ExpectFits(rt::Instance<frmAbout>(), GetParam(), u"Pellorn");
}

TEST(DefaultFont, IsASansSerifOfEightPoints) {
  xtest::VirtualDisplay::Get();
  ASSERT_TRUE(rt::host::OpenDisplay());
  EXPECT_EQ(rt::host::FontFor(nullptr, 96).size, 11);
  EXPECT_EQ(rt::host::FontFor(nullptr, 144).size, 16);
}

INSTANTIATE_TEST_SUITE_P(At96And144, CaptionsFit, testing::Values(96, 144));

}  // namespace
