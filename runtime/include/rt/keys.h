// What the keyboard does on a form, decided here for every platform: which
// button Enter and Esc press, the copy key, which control takes the focus,
// the menu bar's keyboard mode where the platform draws the menu bar itself,
// and what is left to the platform.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "rt/forms.h"

namespace rt {

// The keys the decisions below tell apart; a peer turns each native key into
// one of them, and every other key into Other.
enum class Key { Enter, Escape, Space, Down, Left, Right, F10, Alt, C, Insert, Other };

// A key pressed or released, with the modifier keys held at the time.
struct KeyEvent {
  Key key;
  bool pressed = true;  // false: released
  bool ctrl = false;
  bool alt = false;
};

// The focusable controls in tab order: visible command buttons, by tabIndex,
// ties in stored order.
std::vector<std::size_t> TabOrder(const FormDesign& design);

// The control to focus when the form is activated: the one that last had the
// focus if it still takes it, else the first in tab order.
std::optional<std::size_t> FocusOnActivate(const FormDesign& design, std::optional<std::size_t> lastFocused);

// The button a key presses: Enter the focused command button, else the
// default button; Esc the cancel button. Nothing for other keys.
std::optional<std::size_t> ButtonForKey(const FormDesign& design, Key key, std::optional<std::size_t> focused);

// The control slots of the menu bar's entries, in the bar's order.
std::vector<std::size_t> MenuEntries(const FormDesign& design);

// The menu bar's keyboard mode. F10, or Alt pressed and released alone,
// highlights the first entry; Enter, Space or Down then opens the highlighted
// entry; Esc, F10 or Alt leave. While the mode is on, every key is the menu's.
// A key held down repeats its press: only the first press counts.
class MenuKeys {
 public:
  explicit MenuKeys(std::size_t entries) : entries_(entries) {}

  struct Outcome {
    bool consumed = false;             // the key goes no further
    std::optional<std::size_t> open{};  // the entry to open, by position
  };
  Outcome Press(Key key);
  Outcome Release(Key key);
  void Leave() { state_ = State::Off; }  // a click, or the window lost the focus

  // The highlighted entry while the mode is on.
  std::optional<std::size_t> Highlighted() const;

 private:
  enum class State { Off, AltDown, On };
  std::size_t entries_;
  std::optional<Key> held_;
  State state_ = State::Off;
  std::size_t highlighted_ = 0;
};

// What a key does on a form, for its peer to apply: the highlight first,
// then the copy, then the press, which may unload the form.
struct KeyOutcome {
  bool consumed = false;                     // the platform does nothing more with the key
  bool copy = false;                         // put Form::CopyText on the clipboard
  std::optional<std::size_t> press{};        // the button or menu entry to click, by slot (Form::OnClick)
  std::optional<std::size_t> highlighted{};  // the drawn menu bar's highlighted entry after the key
};

// Decides a key on a form whose focus is on `focused`, by the form's table
// (keys.cpp); what the table does not list is the platform's, such as Tab
// and the arrows moving the focus and Space pressing the focused button.
// Here the platform's own menus (a native menu bar, the system menu) take
// F10, Alt and every key pressed with Alt first.
KeyOutcome DecideKey(const FormDesign& design, const KeyEvent& event, std::optional<std::size_t> focused);
// The same where the platform draws the menu bar itself: its keyboard mode
// `menu` has every key first.
KeyOutcome DecideKey(const FormDesign& design, const KeyEvent& event, std::optional<std::size_t> focused,
                     MenuKeys& menu);

}  // namespace rt
