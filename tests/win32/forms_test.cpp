// The forms through the Windows layer: their windows, stacking, painting,
// colours and taskbar buttons, on the stand-in Win32.
#include "session.h"

#include <algorithm>

#include "plan_facts.h"
#include "rt/twips.h"

namespace {

using Forms = Win32Session;

std::size_t StackPosition(HWND parent, HWND child) {
  const auto children = standin::Children(parent);
  return static_cast<std::size_t>(std::find(children.begin(), children.end(), child) - children.begin());
}

TEST_F(Forms, TheNoticeWindowsTextsAreStackedAboveTheirFrameAndPainted) {
  Start();
  Orvel& notice = rt::Instance<Orvel>();
  const rt::FormDesign& design = DesignOf(notice);
  const rt::FormLayout plan = rt::LayoutAt(design, rt::kDefaultDpi, false);
  int painted = 0;
  // One slot number serves the design's controls, the plan's colours and the expected caption, so
  // the loop goes by index and not by element.
  for (std::size_t slot = 0; slot < design.controls.size(); ++slot) {
    const rt::ControlDesign& c = design.controls[slot];
    if (c.kind != rt::ControlKind::Label && c.kind != rt::ControlKind::Frame) continue;
    const HWND window = Control(notice, c.name, c.index);
    ASSERT_TRUE(window) << c.name;
    if (c.container) {
      // The frame is looked up as a child of the notice window, beside the control it holds and
      // not as its parent. Only the stacking order therefore keeps the text above the frame.
      const HWND frame = Control(notice, c.container);
      ASSERT_TRUE(frame) << c.container;
      EXPECT_LT(StackPosition(Notice(), window), StackPosition(Notice(), frame)) << c.name << " above its frame";
    }
    // Hidden controls have had their stacking checked by now; they leave here because no painting
    // is expected of them.
    if (!c.visible) continue;
    SCOPED_TRACE(c.name);
    const auto text = LastText(window);
    ASSERT_TRUE(text) << "never painted";
    EXPECT_EQ(text->text, testfacts::ShownCaption(design, slot));
    // The plan holds a design colour that stands for a system one, so it is turned into an index
    // for GetSysColor first. The mask keeps the three colour bytes of the COLORREF and drops the
    // top one.
    EXPECT_EQ(text->colour, GetSysColor(rt::SystemColourIndex(plan.colours[slot])) & 0xFFFFFF);
    // Painted on the form's face, not on white or on nothing.
    EXPECT_EQ(text->background, GetSysColor(COLOR_BTNFACE));
    ++painted;
  }
  // Without this the test would pass if the design had no visible label or frame and the loop
  // checked no painting.
  EXPECT_GT(painted, 0);
  const auto okText = LastText(Control(notice, "Command1"));
  ASSERT_TRUE(okText);
  EXPECT_EQ(okText->text, u"OK");
  EXPECT_EQ(standin::TextOf(Notice()), u"Tolvarine");
}

TEST_F(Forms, TheFaceIsFilledAndEveryControlHasTheDesignsPlace) {
  Start();
  Orvel& notice = rt::Instance<Orvel>();
  const rt::FormLayout plan = rt::LayoutAt(DesignOf(notice), rt::kDefaultDpi, false);
  RECT client;
  GetClientRect(Notice(), &client);
  EXPECT_EQ(client.right, plan.clientWidth);
  EXPECT_EQ(client.bottom, plan.clientHeight);
  bool faceFilled = false;
  // One fill is enough, but it must meet every condition at once: this window, the button face
  // colour, and a right and bottom edge that reach the planned client size.
  for (const auto& p : standin::Paintings())
    faceFilled = faceFilled || (p.kind == standin::Painted::Fill && p.window == Notice() && p.colour == GetSysColor(COLOR_BTNFACE) &&
                                p.rect.right == plan.clientWidth && p.rect.bottom == plan.clientHeight);
  EXPECT_TRUE(faceFilled);
  const HWND hidden = Control(notice, "by");
  // A hidden control still has a window of its own; it is just neither visible nor painted.
  ASSERT_TRUE(hidden);
  EXPECT_FALSE(IsWindowVisible(hidden));
  EXPECT_FALSE(LastText(hidden)) << "a hidden label is painted";
}

TEST_F(Forms, UnderHighContrastTextsTakeTheSystemsColours) {
  // Both settings come before Start, so the very first painting is already expected in high
  // contrast. No change of theme is involved here.
  standin::Settings().highContrast = true;
  standin::SetHighContrast(true);  // the palette, before any window
  Start();
  Orvel& notice = rt::Instance<Orvel>();
  const auto label = LastText(Control(notice, "Label1"));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->colour, GetSysColor(COLOR_BTNTEXT));
  EXPECT_EQ(label->background, GetSysColor(COLOR_BTNFACE));
}

// A high-contrast theme's button text may differ from its window text (the
// user picks each); labels and frames lie on the button face, so they take
// the button text colour, the face's own pair.
TEST_F(Forms, UnderHighContrastLabelsAndFramesTakeTheButtonTextColourOfTheirFace) {
  standin::Settings().highContrast = true;
  standin::SetHighContrast(true);
  // Yellow for button text and cyan for window text are set after the palette, so that it cannot
  // replace them. As they differ, a label drawn in the window text colour would fail.
  standin::Settings().colours[COLOR_BTNTEXT] = RGB(255, 255, 0);
  standin::Settings().colours[COLOR_WINDOWTEXT] = RGB(0, 255, 255);
  Start();
  for (const char* name : {"Label1", "Label2", "Frame1"}) {
    const auto text = LastText(Control(rt::Instance<Orvel>(), name));
    // LastText gives an empty optional when the window was never painted, so this has to stop the
    // test before the colour is read.
    ASSERT_TRUE(text) << name;
    EXPECT_EQ(text->colour, RGB(255, 255, 0)) << name;
  }
  OpenAbout();
  for (const char* name : {"lblTitle", "lblDescription", "Label1", "lblDisclaimer"}) {
    const auto text = LastText(Control(rt::Instance<frmAbout>(), name));
    ASSERT_TRUE(text) << name;
    EXPECT_EQ(text->colour, RGB(255, 255, 0)) << name;
  }
}

TEST_F(Forms, AfterTheThemeChangesTheTextsArePaintedAgainInTheNewColoursWithNoObjectLeft) {
  Start();
  Orvel& notice = rt::Instance<Orvel>();
  const HWND label = Control(notice, "Label1");
  // The count is taken once the forms are up and compared after the theme has gone on and off
  // again. A brush or font left behind by either change would make the last check fail.
  const int gdi = standin::LiveGdiObjects();
  // Without clearing, LastText could return the painting from before the change and hide a label
  // that was not painted again.
  standin::ClearPaintings();
  standin::SetHighContrast(true);
  Running().Resume();
  auto painted = LastText(label);
  ASSERT_TRUE(painted) << "not painted again";
  // White on black are fixed values here, so the test also proves that the palette itself changed;
  // asking GetSysColor would agree with any palette.
  EXPECT_EQ(painted->colour, RGB(255, 255, 255));
  EXPECT_EQ(painted->background, RGB(0, 0, 0));
  standin::ClearPaintings();
  standin::SetHighContrast(false);
  Running().Resume();
  painted = LastText(label);
  ASSERT_TRUE(painted);
  EXPECT_EQ(painted->colour, GetSysColor(COLOR_BTNTEXT));
  EXPECT_EQ(standin::LiveGdiObjects(), gdi);
}

TEST_F(Forms, AboutsDesignColoursYieldToTheSystemsWhenHighContrastTurnsOn) {
  Start();
  OpenAbout();
  frmAbout& about = rt::Instance<frmAbout>();
  const HWND title = Control(about, "lblTitle");
  const auto before = LastText(title);
  ASSERT_TRUE(before);
  EXPECT_EQ(before->colour, RGB(0, 0, 0)) << "the design's black";
  standin::SetHighContrast(true);
  Running().Resume();
  const auto after = LastText(title);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->colour, GetSysColor(COLOR_BTNTEXT));
  EXPECT_NE(after->colour, after->background) << "text in the colour of its face";
}

TEST_F(Forms, NoWindowHasATaskbarButton) {
  Start();
  EXPECT_TRUE(IsWindowVisible(Notice()));
  EXPECT_FALSE(standin::HasTaskbarButton(Notice()));
  // F10 moves to the menu bar and Enter chooses its only item, so About opens here by the
  // keyboard, as a user would open it.
  Press(VK_F10);
  Press(VK_RETURN);
  ASSERT_TRUE(About());
  EXPECT_TRUE(IsWindowVisible(About()));
  EXPECT_FALSE(standin::HasTaskbarButton(About()));
  // The sweep also takes in any top-level window besides the two forms, which could bring up a
  // button of its own.
  for (HWND window : standin::TopLevelWindows()) EXPECT_FALSE(standin::HasTaskbarButton(window));
}

TEST_F(Forms, TheWindowsAreDialogsWithTheirIconsAndMenu) {
  Start();
  // "#32770" is the window class Windows gives its dialogs.
  EXPECT_EQ(standin::ClassOf(Notice()), u"#32770");
  EXPECT_EQ(standin::IconSize(standin::IconOf(Notice(), ICON_BIG)), 32);
  EXPECT_EQ(standin::IconSize(standin::IconOf(Notice(), ICON_SMALL)), 16);
  const auto items = standin::MenuItems(GetMenu(Notice()));
  // The assertion comes first because the next line reads the first item, which an empty menu
  // would not have.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, u"About");
  Press(VK_F10);
  Press(VK_RETURN);
  frmAbout& about = rt::Instance<frmAbout>();
  EXPECT_EQ(standin::TextOf(About()), u"À propos de Pellorn");
  const HWND picture = Control(about, "picIcon");
  ASSERT_TRUE(picture);
  EXPECT_EQ(standin::IconSize(standin::IconOf(picture, -1)), 32);
}

}  // namespace
