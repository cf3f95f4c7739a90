// The default font lets every caption of both forms fit its control as designed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "about/frmabout.h"
#include "app/identity.h"
#include "app/orvel.h"
#include "display.h"
#include "rt/twips.h"
#include "xsession.h"

#include <FL/fl_draw.H>  // last: its X headers define None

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

// Label2 shows the site address that a distributor sets at build time. It is
// measured as the label draws it: its font, wrapped at its width. It fits
// when nothing is cut off on the right or at the bottom.
struct AddressExtent {
  int width, height, labelWidth, labelHeight;
  bool Fits() const { return width <= labelWidth && height <= labelHeight; }
};

AddressExtent MeasureInLabel2(const rt::Text& address, int dpi) {
  const rt::Form& notice = rt::Instance<Orvel>();
  const auto& controls = notice.Design().controls;
  const auto label2 = std::find_if(controls.begin(), controls.end(),
                                   [](const rt::ControlDesign& c) { return std::strcmp(c.name, "Label2") == 0; });
  const rt::host::FontChoice font = rt::host::FontFor(label2->font ? &*label2->font : nullptr, dpi);
  AddressExtent extent{rt::TwipsToPixels(label2->width, dpi), 0, rt::TwipsToPixels(label2->width, dpi),
                       rt::TwipsToPixels(label2->height, dpi)};
  fl_font(font.face, font.size);
  fl_measure(rt::ToUtf8(address).c_str(), extent.width, extent.height, 0);
  return extent;
}

class SiteAddress : public CaptionsFit {};

TEST_F(SiteAddress, TheConfiguredOneFitsLabel2At96Dpi) {
  const AddressExtent extent = MeasureInLabel2(app::SiteAddress(), 96);
  EXPECT_TRUE(extent.Fits()) << "PELLORN_SITE_ADDRESS \"" << rt::ToUtf8(app::SiteAddress()) << "\" takes "
                             << extent.width << " x " << extent.height << " px at 96 DPI; Label2 shows "
                             << extent.labelWidth << " x " << extent.labelHeight << " px: choose a shorter address";
}

TEST_F(SiteAddress, ShortAddressesFitAndLongOnesAreCaught) {
  const struct {
    const char16_t* address;
    bool fits;
  } cases[] = {
      {u"http://www.example.org", true},
      {u"https://www.example-distrib.org", true},  // just the width of Label2
      {u"https://www.example-distrib.org/", false},
      {u"https://downloads.distributor-example.net/pellorn/archive", false},
      {u"http://example.org/a b c d e f g h i j k l m n o p", false},  // wraps to more lines than it holds
  };
  for (const auto& c : cases) {
    const AddressExtent extent = MeasureInLabel2(c.address, 96);
    EXPECT_EQ(extent.Fits(), c.fits) << rt::ToUtf8(c.address) << ": " << extent.width << " x " << extent.height;
  }
}

}  // namespace
