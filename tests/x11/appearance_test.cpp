// What people see on real windows: the stacking order the host applies,
// every text readable under high contrast, and an error that escapes event
// code shown in one message box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session.h"

using namespace xtest;

namespace {

const std::string kHighContrast = "Pellorn.highContrast:\ttrue\n";

// The published order is the stacking order, top first: the reading order,
// with the labels above their frame.
TEST(Stacking, TheNoticeWindowDrawsItsLabelsAboveTheFrame) {
  Session s;
  EXPECT_EQ(ControlOrder(s.notice),
            (std::vector<std::string>{"Label1", "Label2", "Frame1", "Command1", "by", "About(1)"}));
  const auto controls = Controls(s.notice);
  const unsigned long face = PixelAt(s.notice, 2, s.menuHeight + 2);
  for (const char* label : {"Label1", "Label2"}) {
    const Rect r = controls.at(label).rect;
    EXPECT_GT(InkPixels(s.notice, {r.x, r.y + s.menuHeight, r.w, r.h}, face), 50) << label << " inside the frame";
  }
}

TEST(Stacking, TheAboutDialogIsStackedInReadingOrderWithTheNamesAboveMember) {
  Session s;
  const Window about = s.OpenAbout();
  ASSERT_NE(about, 0u);
  EXPECT_EQ(ControlOrder(about), (std::vector<std::string>{"picIcon", "lblTitle", "lblDescription", "Line1(1)",
                                                           "Line1(0)", "cmdOK", "Label1", "lblDisclaimer"}));
}

// Counts the ink of a control's text against what lies behind it: the form's
// face for labels, the frame's caption and the menu, the button's own face
// for a button.
int TextInk(Window w, const Control& c, int menuOffset, unsigned long face, const std::string& kind) {
  const Rect r{c.rect.x, c.rect.y + menuOffset, c.rect.w, c.rect.h};
  if (kind == "button") {
    const Rect inner{r.x + 4, r.y + 4, r.w - 8, r.h - 8};
    return InkPixels(w, inner, PixelAt(w, inner.x, inner.y));
  }
  if (kind == "frame") return InkPixels(w, {r.x + 8, r.y, r.w / 4, r.h / 8}, face);  // the caption on the top edge
  return InkPixels(w, r, face);
}

struct Visible {
  const char* name;
  const char* kind;
};

void ExpectReadable(Window w, int menuOffset, unsigned long face, const std::vector<Visible>& texts) {
  const auto controls = Controls(w);
  for (const Visible& text : texts) {
    const Control& c = controls.at(text.name);
    EXPECT_TRUE(c.visible) << text.name;
    EXPECT_GT(TextInk(w, c, menuOffset, face, text.kind), 10) << text.name << " is not readable";
  }
}

TEST(HighContrast, EveryVisibleTextOfBothFormsIsReadable) {
  Session s(96, kHighContrast);
  ASSERT_NE(s.notice, 0u);
  const unsigned long face = PixelAt(s.notice, 2, s.menuHeight + 2);
  EXPECT_EQ(face, 0x000000u) << "the high-contrast face is black";
  ExpectReadable(s.notice, s.menuHeight, face,
                 {{"Label1", "label"}, {"Label2", "label"}, {"Frame1", "frame"}, {"Command1", "button"},
                  {"About(1)", "label"}});

  const Window about = s.OpenAbout();
  ASSERT_NE(about, 0u);
  const unsigned long aboutFace = PixelAt(about, 2, 2);
  EXPECT_EQ(aboutFace, 0x000000u);
  // The title, the description and "Member :" carry the design's black.
  ExpectReadable(about, 0, aboutFace,
                 {{"lblTitle", "label"}, {"lblDescription", "label"}, {"lblDisclaimer", "label"},
                  {"Label1", "label"}, {"cmdOK", "button"}});
  const auto controls = Controls(about);
  for (const char* line : {"Line1(0)", "Line1(1)"}) {
    const Rect r = controls.at(line).rect;
    EXPECT_EQ(InkPixels(about, r, aboutFace), r.w * r.h) << line << " is drawn over its whole band";
  }
}

TEST(HighContrast, IsOffWithoutTheResource) {
  Session s;
  const unsigned long face = PixelAt(s.notice, 2, s.menuHeight + 2);
  EXPECT_EQ(face, 0xF0F0F0u) << "the standard face";
}

// The probe's form names a control it does not have when its button is
// clicked, or in its Load with FAULT_IN=load.
class EscapedError : public testing::TestWithParam<std::string> {};

TEST_P(EscapedError, IsShownInOneMessageBoxAndEndsTheProgramWithFailure) {
  Program probe(FAULT_PROBE, {"FAULT_IN=" + GetParam()});
  if (GetParam() == "click") {
    const Window form = WaitWindow(probe.pid(), "Broken");
    ASSERT_NE(form, 0u);
    ClickControl(form, Controls(form)["Break"], 0);
  }
  const Window box = WaitWindow(probe.pid(), "Pellorn");
  ASSERT_NE(box, 0u) << "no message box titled with the application title";
  EXPECT_EQ(Controls(box)["message"].caption, "Broken has no control Lable1");
  EXPECT_TRUE(probe.Running()) << "it waits for OK";
  Key(box, "Return");
  EXPECT_EQ(probe.WaitExit(), 1);
}

INSTANTIATE_TEST_SUITE_P(FromAClickOrALoad, EscapedError, testing::Values("click", "load"));

}  // namespace
