// What people see on real windows: the stacking order the host applies,
// every text readable under high contrast, and an error that escapes event
// code, or a faulty design, shown in one message box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "about/frmabout.h"
#include "app/orvel.h"
#include "plan_facts.h"
#include "resources/icon.h"
#include "rt/icon.h"
#include "session.h"
#include "../support/misfit_form.h"

using namespace xtest;

namespace {

const std::string kHighContrast = "Pellorn.highContrast:\ttrue\n";

// The published order is the plan's stacking order, top first (the reading
// order, each control below what it covers), then the menu; what a frame
// holds is drawn above it.
TEST(Stacking, TheNoticeWindowDrawsItsLabelsAboveTheFrame) {
  Session s;
  const rt::FormDesign& design = testfacts::DesignOf<Orvel>();
  EXPECT_EQ(ControlOrder(s.notice), testfacts::PublishedOrder(design));
  const auto controls = Controls(s.notice);
  const unsigned long face = PixelAt(s.notice, 2, s.menuHeight + 2);
  for (std::size_t i = 0; i < design.controls.size(); ++i) {
    if (testfacts::ContainerSlot(design, i) == i || !design.controls[i].visible) continue;
    const Rect r = controls.at(testfacts::SlotName(design, i)).rect;
    EXPECT_GT(InkPixels(s.notice, {r.x, r.y + s.menuHeight, r.w, r.h}, face), 50)
        << design.controls[i].name << " inside the frame";
  }
}

TEST(Stacking, TheAboutDialogIsStackedInReadingOrderWithTheNamesAboveMember) {
  Session s;
  const Window about = s.OpenAbout();
  ASSERT_NE(about, 0u);
  EXPECT_EQ(ControlOrder(about), testfacts::PublishedOrder(testfacts::DesignOf<frmAbout>()));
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

// Every visible control of the form with a caption to show, read on the screen.
void ExpectReadable(Window w, const rt::FormDesign& design, int menuOffset, unsigned long face) {
  const auto controls = Controls(w);
  int texts = 0;
  for (std::size_t i = 0; i < design.controls.size(); ++i) {
    const rt::ControlDesign& d = design.controls[i];
    if (!d.visible || testfacts::ShownCaption(design, i).empty()) continue;
    const std::string name = testfacts::SlotName(design, i);
    const Control& c = controls.at(name);
    const char* kind = d.kind == rt::ControlKind::CommandButton ? "button"
                       : d.kind == rt::ControlKind::Frame       ? "frame"
                                                                : "label";
    EXPECT_TRUE(c.visible) << name;
    EXPECT_GT(TextInk(w, c, menuOffset, face, kind), 10) << name << " is not readable";
    ++texts;
  }
  EXPECT_GT(texts, 0) << design.name << " has texts to read";
}

TEST(HighContrast, EveryVisibleTextOfBothFormsIsReadable) {
  Session s(96, kHighContrast);
  ASSERT_NE(s.notice, 0u);
  const unsigned long face = PixelAt(s.notice, 2, s.menuHeight + 2);
  EXPECT_EQ(face, 0x000000u) << "the high-contrast face is black";
  ExpectReadable(s.notice, testfacts::DesignOf<Orvel>(), s.menuHeight, face);

  const Window about = s.OpenAbout();
  ASSERT_NE(about, 0u);
  const unsigned long aboutFace = PixelAt(about, 2, 2);
  EXPECT_EQ(aboutFace, 0x000000u);
  // The title, the description and "Member :" carry the design's black.
  ExpectReadable(about, testfacts::DesignOf<frmAbout>(), 0, aboutFace);
  const rt::FormDesign& design = testfacts::DesignOf<frmAbout>();
  const auto controls = Controls(about);
  for (std::size_t i = 0; i < design.controls.size(); ++i) {
    if (design.controls[i].kind != rt::ControlKind::Line) continue;
    const std::string line = testfacts::SlotName(design, i);
    const Rect r = controls.at(line).rect;
    EXPECT_EQ(InkPixels(about, r, aboutFace), r.w * r.h) << line << " is drawn over its whole band";
  }
}

// Pellorn.highContrast counts as on for true, on, yes and 1 in any case, and
// as off for anything else.
struct Setting {
  const char* name;
  const char* resources;
  bool on;
};

class HighContrastSetting : public testing::TestWithParam<Setting> {};

TEST_P(HighContrastSetting, TurnsItOnOnlyWhenItSaysSo) {
  Session s(96, GetParam().resources);
  ASSERT_NE(s.notice, 0u);
  EXPECT_EQ(PixelAt(s.notice, 2, s.menuHeight + 2), GetParam().on ? 0x000000u : 0xF0F0F0u)
      << "the high-contrast face, else the standard one";
}

INSTANTIATE_TEST_SUITE_P(
    Values, HighContrastSetting,
    testing::Values(Setting{"None", "", false}, Setting{"True", "Pellorn.highContrast:\ttrue\n", true},
                    Setting{"On", "Pellorn.highContrast:\tOn\n", true}, Setting{"Yes", "Pellorn.highContrast:\tYES\n", true},
                    Setting{"One", "Pellorn.highContrast:\t1\n", true}, Setting{"False", "Pellorn.highContrast:\tfalse\n", false},
                    Setting{"Off", "Pellorn.highContrast:\toff\n", false}, Setting{"Zero", "Pellorn.highContrast:\t0\n", false},
                    Setting{"Empty", "Pellorn.highContrast:\t\n", false},
                    Setting{"TrueAndMore", "Pellorn.highContrast:\ttruely\n", false},
                    Setting{"OtherProgram", "Other.highContrast:\ttrue\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The colours on the screen are the plan's: the icon's own, pixel for
// pixel, the separator's grey and white, and the texts' black, or under high
// contrast the system's shadow, highlight and white text.
const rt::Image& DecodedIcon() {
  static const rt::Image icon = rt::DecodeIco(resources::AppIcon().file);
  return icon;
}

TEST(Colours, TheAboutDialogShowsTheIconPixelForPixel) {
  Session s;
  const Window about = s.OpenAbout();
  ASSERT_NE(about, 0u);
  const Rect r = Controls(about).at("picIcon").rect;
  ASSERT_EQ(r.w, 32);
  ASSERT_EQ(r.h, 32);
  const unsigned long face = PixelAt(about, 2, 2);
  std::vector<unsigned long> expected;
  for (std::uint32_t p : DecodedIcon().argb) expected.push_back((p >> 24) == 0xFF ? (p & 0xFFFFFF) : face);
  EXPECT_TRUE(WaitFor([&] { return Pixels(about, r) == expected; }));
}

TEST(Colours, TheWindowIconIsTheIconAtItsSize) {
  Session s;
  const Window about = s.OpenAbout();
  ASSERT_NE(about, 0u);
  for (const Window w : {s.notice, about}) {
    const std::string bytes = StringProperty(w, "_NET_WM_ICON");
    std::vector<long> items(bytes.size() / sizeof(long));
    std::memcpy(items.data(), bytes.data(), items.size() * sizeof(long));
    ASSERT_EQ(items.size(), 2u + 32 * 32);
    EXPECT_EQ(items[0], 32);
    EXPECT_EQ(items[1], 32);
    std::vector<std::uint32_t> argb;
    for (std::size_t i = 2; i < items.size(); ++i) argb.push_back(static_cast<std::uint32_t>(items[i]));
    EXPECT_EQ(argb, DecodedIcon().argb);
  }
}

// Every pixel of each band has the line's colour.
void ExpectLineColours(Window about, unsigned long grey, unsigned long white) {
  const auto controls = Controls(about);
  for (const auto& [line, colour] : {std::pair{"Line1(1)", grey}, std::pair{"Line1(0)", white}}) {
    const Rect r = controls.at(line).rect;
    EXPECT_TRUE(WaitFor([&] {
      const std::vector<unsigned long> band = Pixels(about, r);
      return std::count(band.begin(), band.end(), colour) == static_cast<long>(band.size());
    })) << line;
  }
}

TEST(Colours, TheSeparatorHasThePlansColours) {
  {
    Session s;
    const Window about = s.OpenAbout();
    ASSERT_NE(about, 0u);
    ExpectLineColours(about, 0x808080, 0xFFFFFF);
  }
  Session s(96, kHighContrast);
  const Window about = s.OpenAbout();
  ASSERT_NE(about, 0u);
  ExpectLineColours(about, 0x808080, 0xFFFFFF);  // High Contrast Black's shadow and highlight
}

// The default button (the About dialog's OK) has a dark frame all round, as
// on Windows; the notice window's OK, which is not a default button, keeps
// its light top edge.
TEST(DefaultButton, HasADarkFrame) {
  Session s;
  const Window about = s.OpenAbout();
  ASSERT_NE(about, 0u);
  const auto black = [](const std::vector<unsigned long>& pixels) {
    return std::count(pixels.begin(), pixels.end(), 0x000000ul);
  };
  const Rect ok = Controls(about).at("cmdOK").rect;
  EXPECT_TRUE(WaitFor([&] {
    return black(Pixels(about, {ok.x, ok.y, ok.w, 1})) == ok.w && black(Pixels(about, {ok.x, ok.y, 1, ok.h})) == ok.h;
  }));
  const Rect command1 = Controls(s.notice).at("Command1").rect;
  EXPECT_LT(black(Pixels(s.notice, {command1.x, command1.y + s.menuHeight, command1.w, 1})), command1.w);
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

// The startup form's faulty design: the same one message, with no window of
// the form ever mapped.
TEST(FaultyDesign, IsShownInOneMessageBoxBeforeAnyWindowOfTheFormAndEndsTheProgramWithFailure) {
  Program probe(FAULT_PROBE, {"FAULT_IN=design"});
  const Window box = WaitWindow(probe.pid(), "Pellorn");
  ASSERT_NE(box, 0u) << "no message box titled with the application title";
  EXPECT_EQ(Controls(box)["message"].caption, rt::ToUtf8(Misfit::kFault));
  EXPECT_TRUE(FindWindows(probe.pid(), "Misfit").empty()) << "a window of the faulty form";
  EXPECT_TRUE(probe.Running()) << "it waits for OK";
  Key(box, "Return");
  EXPECT_EQ(probe.WaitExit(), 1);
}

}  // namespace
