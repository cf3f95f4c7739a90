// Which button a key presses, where the focus goes, the menu bar's keyboard
// mode, and what each key does on a form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "about/frmabout.h"
#include "app/orvel.h"
#include "rt/keys.h"

namespace {

using rt::Key;

// Checks the runtime's keyboard rules by calling them directly: the tab order, the button focused
// first, the button that Enter or Esc presses, the menu bar's mode, and the single decision that
// combines them. Two small designs built here give known slots, a slot being a control's position
// in the design's array, and the program's own forms Orvel and frmAbout are tried beside them.
// MenuKeys remembers earlier keys, so a test that uses it makes a new one and feeds it events in
// order. DecideKey takes that state where the runtime draws the menu bar and does without it where
// the platform's menus handle their own keys.
const rt::FormDesign& DesignOf(const rt::Form& form) { return form.Design(); }

// A form with two buttons out of stored order, one hidden, and no default
// of the first's.
const rt::FormDesign& TwoButtons() {
  // The slots are 0 label, 1 cancel, 2 ok and 3 hidden, and the tests below use these numbers, so
  // reordering the array breaks them. The label and the hidden button both have tab index 0, lower
  // than ok's, so either would come first if kind or visibility were ignored.
  static constexpr rt::ControlDesign controls[] = {
      {.name = "label", .kind = rt::ControlKind::Label, .tabIndex = 0},
      {.name = "cancel", .kind = rt::ControlKind::CommandButton, .tabIndex = 3, .isCancel = true},
      {.name = "ok", .kind = rt::ControlKind::CommandButton, .tabIndex = 1, .isDefault = true},
      {.name = "hidden", .kind = rt::ControlKind::CommandButton, .tabIndex = 0, .visible = false},
  };
  // Static, like the array it refers to, because the function returns a reference that callers
  // keep after it returns.
  static constexpr rt::FormDesign design{
      .name = "TwoButtons", .caption = u"", .borderStyle = rt::BorderStyle::FixedDialog,
      .startUpPosition = rt::StartUpPosition::Manual, .clientWidth = 100, .clientHeight = 100,
      .controls = controls};
  return design;
}

TEST(TabOrder, HoldsVisibleButtonsByTabIndex) {
  // ok in slot 2 has tab index 1 and cancel in slot 1 has 3, so the order is 2, then 1, the
  // reverse of how they are stored.
  EXPECT_EQ(rt::TabOrder(TwoButtons()), (std::vector<std::size_t>{2, 1}));
  EXPECT_EQ(rt::TabOrder(DesignOf(rt::Instance<Orvel>())),
            std::vector<std::size_t>{rt::Instance<Orvel>().ControlSlot("Command1")}) << "Command1 alone";
}

TEST(FocusOnActivate, KeepsTheLastFocusedButtonElseTakesTheFirstInTabOrder) {
  const rt::FormDesign& d = TwoButtons();
  // With no earlier focus the answer is the front of the tab order, slot 2, although cancel is
  // stored before it.
  EXPECT_EQ(rt::FocusOnActivate(d, std::nullopt), 2u);
  EXPECT_EQ(rt::FocusOnActivate(d, 1), 1u);
  EXPECT_EQ(rt::FocusOnActivate(d, 3), 2u) << "a hidden button can't keep the focus";
  EXPECT_EQ(rt::FocusOnActivate(d, 0), 2u) << "nor can a label";
  EXPECT_EQ(rt::FocusOnActivate(DesignOf(rt::Instance<frmAbout>()), std::nullopt),
            rt::Instance<frmAbout>().ControlSlot("cmdOK"));
}

TEST(ButtonForKey, EnterPressesTheFocusedButtonElseTheDefaultEscTheCancel) {
  struct Case {
    Key key;
    std::optional<std::size_t> focused, pressed;
  };
  const rt::FormDesign& d = TwoButtons();
  // Enter with cancel focused presses slot 1 even though ok is the default. A focused label (0) or
  // hidden button (3) can't be pressed, so Enter falls back to the default, slot 2. Esc presses
  // slot 1 whatever has the focus, and Space and F10 choose no button here.
  for (const Case& c : {Case{Key::Enter, std::nullopt, 2}, Case{Key::Enter, 1, 1}, Case{Key::Enter, 2, 2},
                        Case{Key::Enter, 0, 2}, Case{Key::Enter, 3, 2}, Case{Key::Escape, 2, 1},
                        Case{Key::Escape, std::nullopt, 1}, Case{Key::Space, 2, std::nullopt},
                        Case{Key::F10, 2, std::nullopt}}) {
    // The 99 only marks "no focus" in the failure message; it is no slot of this design.
    EXPECT_EQ(rt::ButtonForKey(d, c.key, c.focused), c.pressed)
        << "key " << static_cast<int>(c.key) << " focused " << c.focused.value_or(99);
  }
  // The notice window has no default or cancel button: Enter presses the
  // focused OK, and Esc nothing.
  const rt::FormDesign& notice = DesignOf(rt::Instance<Orvel>());
  const std::size_t ok = rt::Instance<Orvel>().ControlSlot("Command1");
  EXPECT_EQ(rt::ButtonForKey(notice, Key::Enter, ok), ok);
  EXPECT_EQ(rt::ButtonForKey(notice, Key::Enter, std::nullopt), std::nullopt);
  EXPECT_EQ(rt::ButtonForKey(notice, Key::Escape, ok), std::nullopt);
}

// A key sequence for the menu mode: 'p' press, 'r' release, then the key.
struct Step {
  char what;
  Key key;
};

struct MenuCase {
  std::string name;
  std::vector<Step> steps;
  // Indexed by step number in the loop below, so it needs as many entries as there are steps; a
  // shorter list would be read past its end.
  std::vector<bool> consumed;                // per step
  std::optional<std::size_t> opened;         // by the last step
  std::optional<std::size_t> highlighted;    // after the last step
};

class MenuMode : public testing::TestWithParam<MenuCase> {};

TEST_P(MenuMode, FollowsTheKeys) {
  const MenuCase& c = GetParam();
  // A bar of one entry, so 0 is the only entry a case can expect to be highlighted or opened.
  rt::MenuKeys menu(1);
  rt::MenuKeys::Outcome outcome;
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    outcome = c.steps[i].what == 'p' ? menu.Press(c.steps[i].key) : menu.Release(c.steps[i].key);
    EXPECT_EQ(outcome.consumed, c.consumed[i]) << "step " << i;
    // A case names only what its last step opens, so an entry opened by an earlier step must fail
    // here; the last step's outcome is compared after the loop.
    if (i + 1 < c.steps.size()) {
      EXPECT_EQ(outcome.open, std::nullopt) << "step " << i;
    }
  }
  EXPECT_EQ(outcome.open, c.opened);
  EXPECT_EQ(menu.Highlighted(), c.highlighted);
}

// Alt acts on its release, F10 on its press. A lone Alt press is not consumed, since another key
// may follow and make it a shortcut; its release is consumed and highlights entry 0. In
// SecondAltLeaves the second press is consumed and ends the mode, and the release after it is not
// consumed, so it can't start the mode again.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuMode,
    testing::Values(
        MenuCase{"F10Highlights", {{'p', Key::F10}, {'r', Key::F10}}, {true, true}, std::nullopt, 0},
        MenuCase{"AltAloneHighlights", {{'p', Key::Alt}, {'r', Key::Alt}}, {false, true}, std::nullopt, 0},
        MenuCase{"F10ThenEnterOpens", {{'p', Key::F10}, {'p', Key::Enter}}, {true, true}, 0, std::nullopt},
        MenuCase{"AltThenSpaceOpens", {{'p', Key::Alt}, {'r', Key::Alt}, {'p', Key::Space}}, {false, true, true}, 0,
                 std::nullopt},
        MenuCase{"F10ThenDownOpens", {{'p', Key::F10}, {'p', Key::Down}}, {true, true}, 0, std::nullopt},
        MenuCase{"EscLeaves", {{'p', Key::F10}, {'p', Key::Escape}}, {true, true}, std::nullopt, std::nullopt},
        MenuCase{"SecondF10Leaves", {{'p', Key::F10}, {'r', Key::F10}, {'p', Key::F10}}, {true, true, true}, std::nullopt,
                 std::nullopt},
        MenuCase{"SecondAltLeaves",
                 {{'p', Key::Alt}, {'r', Key::Alt}, {'p', Key::Alt}, {'r', Key::Alt}},
                 {false, true, true, false}, std::nullopt, std::nullopt},
        MenuCase{"OtherKeysAreSwallowed", {{'p', Key::F10}, {'p', Key::Other}}, {true, true}, std::nullopt, 0},
        MenuCase{"AltWithAnotherKeyIsNoMenu", {{'p', Key::Alt}, {'p', Key::Other}, {'r', Key::Alt}},
                 {false, false, false}, std::nullopt, std::nullopt},
        MenuCase{"EnterWithoutMenuModeIsNotTheMenus", {{'p', Key::Enter}}, {false}, std::nullopt, std::nullopt},
        // Holding F10 repeats its press; the mode stays on until it is let go and pressed again.
        MenuCase{"HeldF10StaysOn", {{'p', Key::F10}, {'p', Key::F10}, {'p', Key::F10}}, {true, true, true},
                 std::nullopt, 0},
        MenuCase{"F10AgainAfterItsRelease", {{'p', Key::F10}, {'p', Key::F10}, {'r', Key::F10}, {'p', Key::F10}},
                 {true, true, true, true}, std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<MenuCase>& info) { return info.param.name; });

// The parameterized suite is registered as Keys/MenuMode, so this plain test can use the bare name
// without a clash.
TEST(MenuMode, LeaveEndsItAndArrowsMoveAmongEntries) {
  rt::MenuKeys menu(3);
  menu.Press(Key::F10);
  // The highlight starts at entry 0 and wraps at both ends: Left goes from 0 to 2, then the two
  // Rights go to 0 and on to 1.
  menu.Press(Key::Left);
  EXPECT_EQ(menu.Highlighted(), 2u);
  menu.Press(Key::Right);
  menu.Press(Key::Right);
  EXPECT_EQ(menu.Highlighted(), 1u);
  menu.Leave();
  EXPECT_EQ(menu.Highlighted(), std::nullopt);
  // Enter is consumed only while an entry is highlighted, so this shows that Leave ended the mode
  // and did not merely hide the highlight.
  EXPECT_FALSE(menu.Press(Key::Enter).consumed);
  EXPECT_FALSE(rt::MenuKeys(0).Press(Key::F10).consumed) << "no menu bar, no menu mode";
}

// A form with a default and a cancel button and a menu bar of two entries.
const rt::FormDesign& Keyed() {
  // The menu entries sit between the buttons on purpose of the numbering: entry 0 is slot 2 and
  // entry 1 is slot 4, so a result that confuses an entry's number with its slot shows up.
  static constexpr rt::ControlDesign controls[] = {
      {.name = "label", .kind = rt::ControlKind::Label},
      {.name = "cancel", .kind = rt::ControlKind::CommandButton, .tabIndex = 1, .isCancel = true},
      {.name = "mnuFile", .index = 0, .kind = rt::ControlKind::Menu},
      {.name = "ok", .kind = rt::ControlKind::CommandButton, .tabIndex = 0, .isDefault = true},
      {.name = "mnuHelp", .index = 1, .kind = rt::ControlKind::Menu},
  };
  static constexpr rt::FormDesign design{
      .name = "Keyed", .caption = u"", .borderStyle = rt::BorderStyle::FixedDialog,
      .startUpPosition = rt::StartUpPosition::Manual, .clientWidth = 100, .clientHeight = 100,
      .controls = controls};
  return design;
}

TEST(MenuEntries, AreTheMenuControlsInStoredOrder) {
  EXPECT_EQ(rt::MenuEntries(Keyed()), (std::vector<std::size_t>{2, 4}));
  EXPECT_TRUE(rt::MenuEntries(TwoButtons()).empty());
}

// The flags say which modifiers are held during the event, so the cases that press Alt itself pass
// alt as true too.
constexpr rt::KeyEvent Down(Key key, bool ctrl = false, bool alt = false) { return {key, true, ctrl, alt}; }
constexpr rt::KeyEvent Up(Key key) { return {key, false}; }

// One sequence of events and the outcome expected of its last. The same keys can differ by
// drawnMenu: Alt+Enter is left to the platform where its own menus are used, but presses the
// focused button where the runtime draws the bar.
struct KeyCase {
  std::string name;
  bool drawnMenu;  // the runtime draws the menu bar (rt::MenuKeys), else the platform's menus take their keys
  std::optional<std::size_t> focused;
  std::vector<rt::KeyEvent> events;  // the outcome checked is the last one's
  // A case that stops after its events keeps these defaults and so expects the key to be left to
  // the platform: not consumed, nothing copied, pressed or highlighted.
  bool consumed = false, copy = false;
  // The two count differently: press is a slot in the design, for a button or an opened menu entry
  // alike, while highlighted is an entry's number on the bar.
  std::optional<std::size_t> press{}, highlighted{};
};

class DecideKey : public testing::TestWithParam<KeyCase> {};

TEST_P(DecideKey, GivesTheOutcomeThePeerApplies) {
  const KeyCase& c = GetParam();
  rt::MenuKeys menu(rt::MenuEntries(Keyed()).size());
  rt::KeyOutcome outcome;
  // Each event overwrites the outcome, but the menu state carries over. With a drawn bar, F10
  // highlights entry 0, Right moves to entry 1, and Enter then presses that entry's slot, 4, not
  // the focused button in slot 3.
  for (const rt::KeyEvent& event : c.events)
    outcome = c.drawnMenu ? rt::DecideKey(Keyed(), event, c.focused, menu) : rt::DecideKey(Keyed(), event, c.focused);
  EXPECT_EQ(outcome.consumed, c.consumed);
  EXPECT_EQ(outcome.copy, c.copy);
  EXPECT_EQ(outcome.press, c.press);
  EXPECT_EQ(outcome.highlighted, c.highlighted);
}

// Slots of Keyed(): 1 cancel, 2 and 4 the menu entries, 3 ok (the default).
INSTANTIATE_TEST_SUITE_P(
    Keys, DecideKey,
    testing::Values(
        KeyCase{"EnterPressesTheFocusedButton", false, 1, {Down(Key::Enter)}, true, false, 1},
        KeyCase{"EnterElseTheDefault", false, 0, {Down(Key::Enter)}, true, false, 3},
        KeyCase{"CtrlEnterToo", false, std::nullopt, {Down(Key::Enter, true)}, true, false, 3},
        KeyCase{"EscPressesTheCancelButton", false, 3, {Down(Key::Escape)}, true, false, 1},
        KeyCase{"CtrlCCopies", false, 3, {Down(Key::C, true)}, true, true},
        KeyCase{"CtrlInsertCopies", false, 3, {Down(Key::Insert, true)}, true, true},
        KeyCase{"CAloneIsThePlatforms", false, 3, {Down(Key::C)}},
        KeyCase{"InsertAloneIsThePlatforms", false, 3, {Down(Key::Insert)}},
        KeyCase{"ReleasesAreThePlatforms", false, 3, {Up(Key::Enter)}},
        KeyCase{"SpaceIsThePlatformsButtonPress", false, 3, {Down(Key::Space)}},
        KeyCase{"TabIsThePlatforms", false, 3, {Down(Key::Other)}},
        // Where the platform's own menus take their keys: F10, Alt and
        // every key pressed with Alt (mnemonics, Alt+F4, AltGr).
        KeyCase{"F10IsThePlatformsMenus", false, 3, {Down(Key::F10), Up(Key::F10)}},
        KeyCase{"AltIsThePlatformsMenus", false, 3, {Down(Key::Alt, false, true), Up(Key::Alt)}},
        KeyCase{"AltEnterIsThePlatformsMenus", false, 3, {Down(Key::Enter, false, true)}},
        KeyCase{"CtrlAltCIsThePlatforms", false, 3, {Down(Key::C, true, true)}},
        // Where the runtime draws the menu bar, it has every key first.
        KeyCase{"F10HighlightsTheDrawnMenu", true, 3, {Down(Key::F10)}, true, false, std::nullopt, 0},
        KeyCase{"ItsReleaseKeepsTheHighlight", true, 3, {Down(Key::F10), Up(Key::F10)}, true, false, std::nullopt, 0},
        KeyCase{"EnterOpensTheHighlightedEntry", true, 3, {Down(Key::F10), Down(Key::Right), Down(Key::Enter)}, true,
                false, 4},
        KeyCase{"EscLeavesTheMenuPressingNothing", true, 3, {Down(Key::F10), Down(Key::Escape)}, true},
        KeyCase{"CtrlCInTheMenuIsTheMenus", true, 3, {Down(Key::F10), Down(Key::C, true)}, true, false, std::nullopt,
                0},
        KeyCase{"EnterOffTheMenuPressesTheButton", true, 1, {Down(Key::Enter)}, true, false, 1},
        KeyCase{"AltEnterIsAShortcutThatPressesTheButton", true, 3,
                {Down(Key::Alt, false, true), Down(Key::Enter, false, true)}, true, false, 3},
        KeyCase{"CtrlAltCCopies", true, 3, {Down(Key::Alt, true, true), Down(Key::C, true, true)}, true, true},
        KeyCase{"TabOffTheMenuIsThePlatforms", true, 3, {Down(Key::Other)}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST(DecideKey, EscOnAFormWithoutACancelButtonIsThePlatforms) {
  const rt::FormDesign& notice = DesignOf(rt::Instance<Orvel>());
  rt::MenuKeys menu(rt::MenuEntries(notice).size());
  // Both forms of the call get the same Esc, with the drawn menu's state and without it. The menu
  // mode was never entered, so the menu has no claim on the key either.
  for (const rt::KeyOutcome& outcome :
       {rt::DecideKey(notice, Down(Key::Escape), 0, menu), rt::DecideKey(notice, Down(Key::Escape), 0)}) {
    EXPECT_FALSE(outcome.consumed);
    EXPECT_EQ(outcome.press, std::nullopt);
  }
}

}  // namespace
