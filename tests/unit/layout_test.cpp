// The pixel layout both platforms place their windows from, at every DPI:
// what must hold for any design (the pins test holds the numbers at 96 DPI).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "about/frmabout.h"
#include "app/orvel.h"
#include "plan_facts.h"
#include "rt/layout.h"
#include "rt/twips.h"

namespace {

// Both forms, read when a test runs: the instances need the test's program.
std::vector<const rt::FormDesign*> Forms() { return {&testfacts::DesignOf<Orvel>(), &testfacts::DesignOf<frmAbout>()}; }
constexpr int kDpis[] = {96, 120, 144, 168, 192, 240, 288};  // Windows goes no lower than 96

// A control's corner on the form, in twips: a frame's children from the frame's corner.
rt::Point FormCorner(const rt::FormDesign& design, std::size_t slot) {
  const rt::ControlDesign& c = design.controls[slot];
  const std::size_t frame = testfacts::ContainerSlot(design, slot);
  if (frame == slot) return {c.left, c.top};
  return {design.controls[frame].left + c.left, design.controls[frame].top + c.top};
}

// Each edge is its position on the form in twips, rounded once, so that
// neighbours never overlap or gap; a picture box that sizes itself to the
// icon takes the icon's size at the DPI.
TEST(ControlLayout, EachEdgeIsTheDesignsRoundedOnceAtEveryDpi) {
  for (const rt::FormDesign* design : Forms()) {
    for (int dpi : kDpis) {
      const rt::FormLayout plan = rt::LayoutAt(*design, dpi, false);
      const auto px = [dpi](int twips) { return rt::TwipsToPixels(twips, dpi); };
      for (std::size_t i = 0; i < design->controls.size(); ++i) {
        const rt::ControlDesign& c = design->controls[i];
        if (c.kind == rt::ControlKind::Line) continue;
        SCOPED_TRACE(testfacts::SlotName(*design, i) + " at " + std::to_string(dpi));
        const rt::PixelRect r = plan.controls[i];
        if (c.kind == rt::ControlKind::Menu) {
          EXPECT_EQ(r, rt::PixelRect{}) << "a menu has no rectangle";
          continue;
        }
        const rt::Point at = FormCorner(*design, i);
        EXPECT_EQ(r.x, px(at.x));
        EXPECT_EQ(r.y, px(at.y));
        if (c.kind == rt::ControlKind::PictureBox && c.autoSize && c.showsAppIcon) {
          EXPECT_EQ(r.w, rt::IconSizeAt(dpi));
          EXPECT_EQ(r.h, rt::IconSizeAt(dpi));
        } else {
          EXPECT_EQ(r.x + r.w, px(at.x + c.width));
          EXPECT_EQ(r.y + r.h, px(at.y + c.height));
        }
      }
    }
  }
}

// A line is the band below its points: from its first point's pixel to its
// last one's, as thick as its width in pixels at 96 DPI scaled and rounded,
// and never thinner than a pixel.
TEST(ControlLayout, ALineIsABandAsThickAsItsWidthAtTheDpi) {
  for (const rt::FormDesign* design : Forms()) {
    for (int dpi : kDpis) {
      const rt::FormLayout plan = rt::LayoutAt(*design, dpi, false);
      for (std::size_t i = 0; i < design->controls.size(); ++i) {
        const rt::ControlDesign& c = design->controls[i];
        if (c.kind != rt::ControlKind::Line) continue;
        SCOPED_TRACE(testfacts::SlotName(*design, i) + " at " + std::to_string(dpi));
        ASSERT_EQ(c.from.y, c.to.y) << "the designs' lines are horizontal";
        const rt::PixelRect r = plan.controls[i];
        const auto px = [dpi](int twips) { return rt::TwipsToPixels(twips, dpi); };
        EXPECT_EQ(r.x, px(std::min(c.from.x, c.to.x)));
        EXPECT_EQ(r.x + r.w, px(std::max(c.from.x, c.to.x)));
        EXPECT_EQ(r.y, px(c.from.y));
        const double thickness = c.borderWidth * dpi / 96.0;
        EXPECT_GE(r.h, std::max(1.0, std::floor(thickness)));
        EXPECT_LE(r.h, std::max(1.0, std::ceil(thickness)));
        if (dpi % 96 == 0) {
          EXPECT_EQ(r.h, c.borderWidth * dpi / 96);
        }
      }
    }
  }
}

TEST(FormLayout, ClientAreaAndManualOriginFollowTheDpi) {
  for (const rt::FormDesign* design : Forms()) {
    for (int dpi : kDpis) {
      const rt::FormLayout layout = rt::LayoutAt(*design, dpi, false);
      SCOPED_TRACE(std::string(design->name) + " at " + std::to_string(dpi));
      EXPECT_EQ(layout.clientWidth, rt::TwipsToPixels(design->clientWidth, dpi));
      EXPECT_EQ(layout.clientHeight, rt::TwipsToPixels(design->clientHeight, dpi));
      EXPECT_EQ(layout.origin.x, rt::TwipsToPixels(design->left, dpi));
      EXPECT_EQ(layout.origin.y, rt::TwipsToPixels(design->top, dpi));
    }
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

// Lines drawn one below the other in the design stay so: the band below
// begins where the one above it ends, at every DPI.
TEST(FormLayout, LinesBandsNeverOverlapAndNeverVanish) {
  for (const rt::FormDesign* design : Forms()) {
    for (int dpi : kDpis) {
      const rt::FormLayout layout = rt::LayoutAt(*design, dpi, false);
      for (std::size_t upper = 0; upper < design->controls.size(); ++upper) {
        const rt::ControlDesign& a = design->controls[upper];
        if (a.kind != rt::ControlKind::Line) continue;
        EXPECT_GE(layout.controls[upper].h, 1) << testfacts::SlotName(*design, upper) << " at " << dpi;
        for (std::size_t lower = 0; lower < design->controls.size(); ++lower) {
          const rt::ControlDesign& b = design->controls[lower];
          if (b.kind != rt::ControlKind::Line || b.from.y != a.from.y + a.borderWidth * 15) continue;
          EXPECT_EQ(layout.controls[upper].y + layout.controls[upper].h, layout.controls[lower].y)
              << testfacts::SlotName(*design, lower) << " directly below " << testfacts::SlotName(*design, upper)
              << " at " << dpi << " DPI";
        }
      }
    }
  }
}

// Within each form at each DPI: every frame's child inside its frame, and
// inside the client area; no two controls overlap that do not overlap in
// the design's twips.
TEST(FormLayout, ChildrenStayInsideAndNoOverlapAppearsThatTheDesignHasNot) {
  for (const rt::FormDesign* design : Forms()) {
    const rt::FormLayout twips = rt::LayoutAt(*design, 1440, false);  // a pixel a twip
    for (int dpi : kDpis) {
      const rt::FormLayout plan = rt::LayoutAt(*design, dpi, false);
      const rt::PixelRect client{0, 0, plan.clientWidth, plan.clientHeight};
      for (std::size_t i = 0; i < design->controls.size(); ++i) {
        if (design->controls[i].kind == rt::ControlKind::Menu) continue;
        SCOPED_TRACE(testfacts::SlotName(*design, i) + " at " + std::to_string(dpi));
        EXPECT_TRUE(testfacts::Inside(plan.controls[i], client)) << "outside the client area";
        const std::size_t frame = testfacts::ContainerSlot(*design, i);
        if (frame != i) {
          EXPECT_TRUE(testfacts::Inside(plan.controls[i], plan.controls[frame]))
              << "outside its frame " << design->controls[frame].name;
        }
        for (std::size_t j = i + 1; j < design->controls.size(); ++j) {
          if (design->controls[j].kind == rt::ControlKind::Menu) continue;
          EXPECT_EQ(testfacts::Overlap(plan.controls[i], plan.controls[j]),
                    testfacts::Overlap(twips.controls[i], twips.controls[j]))
              << "with " << testfacts::SlotName(*design, j);
        }
      }
    }
  }
}

}  // namespace
