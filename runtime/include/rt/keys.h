// What the keyboard does on a form, decided here for every platform: which
// button Enter and Esc press, which control takes the focus, and the menu
// bar's keyboard mode where the platform draws the menu bar itself.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "rt/forms.h"

namespace rt {

enum class Key { Enter, Escape, Space, Down, Left, Right, F10, Alt, Other };

// The focusable controls in tab order: visible command buttons, by tabIndex,
// ties in stored order.
std::vector<std::size_t> TabOrder(const FormDesign& design);

// The control to focus when the form is activated: the one that last had the
// focus if it still takes it, else the first in tab order.
std::optional<std::size_t> FocusOnActivate(const FormDesign& design, std::optional<std::size_t> lastFocused);

// The button a key presses: Enter the focused command button, else the
// default button; Esc the cancel button. Nothing for other keys.
std::optional<std::size_t> ButtonForKey(const FormDesign& design, Key key, std::optional<std::size_t> focused);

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

}  // namespace rt
