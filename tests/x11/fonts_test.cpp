// The default font lets every caption of both forms fit its control as
// designed, measured the way the controls draw them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "about/frmabout.h"
#include "app/identity.h"
#include "app/orvel.h"
#include "display.h"
#include "controls.h"
#include "rt/layout.h"
#include "session.h"

namespace {

class CaptionsFit : public testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    xtest::VirtualDisplay::Get();
    ASSERT_TRUE(rt::host::OpenDisplay());
  }
};

// The caption's extent as the control's widget measures it for drawing.
void Measure(rt::ControlKind kind, const rt::PixelRect& r, const std::string& label, const rt::host::FontChoice& font,
             int& width, int& height) {
  if (kind == rt::ControlKind::Label) {
    rt::host::LabelBox box(r.x, r.y, r.w, r.h, rt::Alignment::LeftJustify);
    box.label(label.c_str());
    box.labelfont(font.face);
    box.labelsize(font.size);
    box.Extent(width, height);
    return;
  }
  Fl_Widget* widget = nullptr;
  if (kind == rt::ControlKind::CommandButton) {
    widget = new rt::host::CommandButton(r.x, r.y, r.w, r.h, false);
  } else {
    auto* frame = new rt::host::FrameGroup(r.x, r.y, r.w, r.h);
    frame->end();  // a new group takes the widgets created after it
    widget = frame;
  }
  widget->label(label.c_str());
  widget->labelfont(font.face);
  widget->labelsize(font.size);
  width = height = 0;
  widget->measure_label(width, height);
  delete widget;
}

void ExpectFits(const rt::Form& form, int dpi, const rt::Text& runtimeTitle) {
  const rt::FormLayout layout = rt::LayoutAt(form.Design(), dpi, false);
  for (std::size_t i = 0; i < form.Design().controls.size(); ++i) {
    const rt::ControlDesign& c = form.Design().controls[i];
    if (c.kind == rt::ControlKind::Menu || c.kind == rt::ControlKind::Line || c.kind == rt::ControlKind::PictureBox)
      continue;
    const rt::host::FontChoice font = rt::host::FontFor(c.font ? &*c.font : nullptr, layout.fontPixels[i]);
    const rt::PixelRect& r = layout.controls[i];
    for (const rt::Text& caption : {rt::Text(c.caption), std::string(c.name) == "lblTitle" ? runtimeTitle : rt::Text()}) {
      if (caption.empty()) continue;
      SCOPED_TRACE(std::string(form.Design().name) + "." + c.name + " at " + std::to_string(dpi) + " dpi");
      int width = 0, height = 0;
      Measure(c.kind, r, rt::host::PlainLabel(caption, c.kind), font, width, height);
      switch (c.kind) {
        case rt::ControlKind::CommandButton:
          EXPECT_LE(width + 8, r.w);
          EXPECT_LE(height + 4, r.h);
          break;
        case rt::ControlKind::Frame:
          EXPECT_LE(width + 24, r.w);
          break;
        default:
          EXPECT_LE(width, r.w);
          EXPECT_LE(height, r.h) << "wrapped onto more lines than the label holds";
          break;
      }
    }
  }
}

TEST_P(CaptionsFit, InBothForms) {
  ExpectFits(rt::Instance<Orvel>(), GetParam(), app::Info().title);
  ExpectFits(rt::Instance<frmAbout>(), GetParam(), app::Info().title);
}

TEST(DefaultFont, IsASansSerifOfEightPoints) {
  xtest::VirtualDisplay::Get();
  ASSERT_TRUE(rt::host::OpenDisplay());
  const rt::Form& notice = rt::Instance<Orvel>();
  const std::size_t ok = notice.ControlSlot("Command1");
  EXPECT_EQ(rt::LayoutAt(notice.Design(), 96, false).fontPixels[ok], 11);
  EXPECT_EQ(rt::LayoutAt(notice.Design(), 144, false).fontPixels[ok], 16);
}

INSTANTIATE_TEST_SUITE_P(At96And144, CaptionsFit, testing::Values(96, 144),
                         [](const auto& info) { return "Dpi" + std::to_string(info.param); });

// Label2 shows the site address that a distributor sets at build time. It is
// measured as the label draws it: its font, wrapped at its width. It fits
// when nothing is cut off on the right or at the bottom.
struct AddressExtent {
  int width, height, labelWidth, labelHeight;
  bool Fits() const { return width <= labelWidth && height <= labelHeight; }
};

AddressExtent MeasureInLabel2(const rt::Text& address, int dpi) {
  const rt::Form& notice = rt::Instance<Orvel>();
  const std::size_t slot = notice.ControlSlot("Label2");
  const rt::ControlDesign* label2 = &notice.Design().controls[slot];
  const rt::FormLayout layout = rt::LayoutAt(notice.Design(), dpi, false);
  const rt::PixelRect r = layout.controls[slot];
  AddressExtent extent{0, 0, r.w, r.h};
  Measure(rt::ControlKind::Label, r, rt::host::PlainLabel(address, rt::ControlKind::Label),
          rt::host::FontFor(label2->font ? &*label2->font : nullptr, layout.fontPixels[slot]), extent.width,
          extent.height);
  return extent;
}

class SiteAddress : public CaptionsFit {};

TEST_F(SiteAddress, TheConfiguredOneFitsLabel2At96Dpi) {
  const AddressExtent extent = MeasureInLabel2(rt::Text(app::kSiteAddress), 96);
  EXPECT_TRUE(extent.Fits()) << "PELLORN_SITE_ADDRESS \"" << rt::ToUtf8(rt::Text(app::kSiteAddress)) << "\" takes "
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

// A title wider than lblTitle wraps onto the label's next line, as a
// distributor's may (the configured build has one); a short one keeps to
// its first line. Nothing is drawn to the right of the label.
TEST(Labels, ATitleWiderThanItsLabelWraps) {
  xtest::VirtualDisplay::Get();
  ASSERT_TRUE(rt::host::OpenDisplay());
  const rt::Form& about = rt::Instance<frmAbout>();
  const std::size_t slot = about.ControlSlot("lblTitle");
  const rt::FormLayout layout = rt::LayoutAt(about.Design(), 96, false);
  const rt::PixelRect planned = layout.controls[slot];
  const rt::host::FontChoice font = rt::host::FontFor(nullptr, layout.fontPixels[slot]);
  int width = 0, line = 0, height = 0;
  Measure(rt::ControlKind::Label, planned, "X", font, width, line);
  Measure(rt::ControlKind::Label, planned, rt::host::PlainLabel(app::Info().title, rt::ControlKind::Label), font, width,
          height);
  const int lines = height / line;
  ASSERT_GE(lines, 1);

  xtest::Session s;
  const Window w = s.OpenAbout();
  ASSERT_NE(w, 0u);
  const xtest::Rect r = xtest::Controls(w).at("lblTitle").rect;
  const unsigned long face = xtest::PixelAt(w, 2, 2);
  ASSERT_TRUE(xtest::WaitFor([&] { return xtest::InkPixels(w, {r.x, r.y, r.w, line}, face) > 0; }));
  EXPECT_EQ(xtest::InkPixels(w, {r.x, r.y + line, r.w, std::min(line, r.h - line)}, face) > 0, lines > 1)
      << lines << " lines of " << line << " px";
  EXPECT_EQ(xtest::InkPixels(w, {r.x + r.w, r.y, xtest::Geometry(w).w - r.x - r.w, r.h}, face), 0);
}

TEST(Captions, ArePlainTextOnEveryControl) {
  // An address may carry a query string; nothing in it is a shortcut or a symbol.
  EXPECT_EQ(rt::host::PlainLabel(u"a?x=1&y=@2", rt::ControlKind::Label), "a?x=1&y=@@2");
  EXPECT_EQ(rt::host::PlainLabel(u"a&b@", rt::ControlKind::CommandButton), "a&&b@@");
  EXPECT_EQ(rt::host::PlainLabel(u"\u00C0 propos", rt::ControlKind::Frame), "\xC3\x80 propos");
}

}  // namespace
