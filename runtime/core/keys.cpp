// Key routing, focus and the menu bar's keyboard mode: what each key does on
// a form, in one table.
#include "rt/keys.h"

#include <algorithm>

#include "sort_slots.h"

namespace rt {
namespace {

enum class KeyAction {
  PressButton,  // the button rt::ButtonForKey names, if any
  Copy,         // what the form shows, on the clipboard (Form::CopyText)
};

struct KeyRule {
  Key key;
  bool withCtrl;  // only while Ctrl is held; otherwise with Ctrl or without
  KeyAction action;
};

// What a key press does on a form once the menu bar has left it. A key not
// listed here is the platform's.
constexpr KeyRule kFormKeys[] = {
    {Key::Enter, false, KeyAction::PressButton},
    {Key::Escape, false, KeyAction::PressButton},
    {Key::C, true, KeyAction::Copy},
    {Key::Insert, true, KeyAction::Copy},
};

// A key press as the table decides it.
KeyOutcome FormKey(const FormDesign& design, const KeyEvent& event, std::optional<std::size_t> focused) {
  KeyOutcome outcome;
  if (!event.pressed) return outcome;
  for (const KeyRule& rule : kFormKeys) {
    if (rule.key != event.key || (rule.withCtrl && !event.ctrl)) continue;
    switch (rule.action) {
      case KeyAction::PressButton:
        outcome.press = ButtonForKey(design, event.key, focused);
        outcome.consumed = outcome.press.has_value();
        break;
      case KeyAction::Copy:
        outcome.copy = outcome.consumed = true;
        break;
    }
    break;
  }
  return outcome;
}

}  // namespace

std::vector<std::size_t> TabOrder(const FormDesign& design) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < design.controls.size(); ++i) {
    const ControlDesign& c = design.controls[i];
    if (c.kind == ControlKind::CommandButton && c.visible) order.push_back(i);
  }
  SortSlots(order, [&](std::size_t a, std::size_t b) { return design.controls[a].tabIndex < design.controls[b].tabIndex; });
  return order;
}

std::optional<std::size_t> FocusOnActivate(const FormDesign& design, std::optional<std::size_t> lastFocused) {
  const std::vector<std::size_t> order = TabOrder(design);
  if (lastFocused && std::find(order.begin(), order.end(), *lastFocused) != order.end()) return lastFocused;
  if (order.empty()) return std::nullopt;
  return order.front();
}

std::optional<std::size_t> ButtonForKey(const FormDesign& design, Key key, std::optional<std::size_t> focused) {
  const auto first = [&](bool ControlDesign::*role) -> std::optional<std::size_t> {
    for (std::size_t i : TabOrder(design))
      if (design.controls[i].*role) return i;
    return std::nullopt;
  };
  switch (key) {
    case Key::Enter:
      if (focused && *focused < design.controls.size() &&
          design.controls[*focused].kind == ControlKind::CommandButton && design.controls[*focused].visible)
        return focused;
      return first(&ControlDesign::isDefault);
    case Key::Escape:
      return first(&ControlDesign::isCancel);
    default:
      return std::nullopt;
  }
}

std::vector<std::size_t> MenuEntries(const FormDesign& design) {
  std::vector<std::size_t> entries;
  for (std::size_t i = 0; i < design.controls.size(); ++i)
    if (design.controls[i].kind == ControlKind::Menu) entries.push_back(i);
  return entries;
}

MenuKeys::Outcome MenuKeys::Press(Key key) {
  if (entries_ == 0) return {};
  if (held_ == key && (key == Key::F10 || key == Key::Alt)) return {state_ == State::On};  // a repeat
  held_ = key;
  switch (state_) {
    case State::Off:
      if (key == Key::Alt) {
        state_ = State::AltDown;
        return {};  // Alt may still be the start of a shortcut
      }
      if (key == Key::F10) {
        state_ = State::On;
        highlighted_ = 0;
        return {true};
      }
      return {};
    case State::AltDown:
      state_ = State::Off;  // Alt with another key is a shortcut, not the menu
      return {};
    case State::On:
      switch (key) {
        case Key::Escape:
        case Key::F10:
        case Key::Alt:
          state_ = State::Off;
          return {true};
        case Key::Enter:
        case Key::Space:
        case Key::Down:
          state_ = State::Off;
          return {true, highlighted_};
        case Key::Left:
          highlighted_ = (highlighted_ + entries_ - 1) % entries_;
          return {true};
        case Key::Right:
          highlighted_ = (highlighted_ + 1) % entries_;
          return {true};
        default:
          return {true};  // every other key is the menu's while the mode is on
      }
  }
  return {};
}

MenuKeys::Outcome MenuKeys::Release(Key key) {
  if (held_ == key) held_.reset();
  if (state_ == State::AltDown && key == Key::Alt) {
    state_ = State::On;
    highlighted_ = 0;
    return {true};
  }
  return {state_ == State::On};
}

std::optional<std::size_t> MenuKeys::Highlighted() const {
  if (state_ != State::On) return std::nullopt;
  return highlighted_;
}

KeyOutcome DecideKey(const FormDesign& design, const KeyEvent& event, std::optional<std::size_t> focused) {
  if (event.alt || event.key == Key::F10 || event.key == Key::Alt) return {};  // mnemonics, Alt+F4, the menu bar
  return FormKey(design, event, focused);
}

KeyOutcome DecideKey(const FormDesign& design, const KeyEvent& event, std::optional<std::size_t> focused,
                     MenuKeys& menu) {
  const MenuKeys::Outcome mode = event.pressed ? menu.Press(event.key) : menu.Release(event.key);
  KeyOutcome outcome;
  if (mode.consumed) {
    outcome.consumed = true;
    if (mode.open) outcome.press = MenuEntries(design).at(*mode.open);
  } else {
    outcome = FormKey(design, event, focused);
  }
  outcome.highlighted = menu.Highlighted();
  return outcome;
}

}  // namespace rt
