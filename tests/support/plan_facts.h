// What the tests read off a design and its render plan instead of a second
// copy of the numbers: the names the windows publish controls by, the order
// they publish them in, the captions a loaded form shows, what copying it
// gives, and the relations between rectangles that must hold for any design.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/identity.h"
#include "rt/forms.h"
#include "rt/layout.h"
#include "rt/program.h"
#include "rt/text.h"
#include "rt/twips.h"

namespace testfacts {

// A form class's design, read through its program-wide instance.
template <class F>
const rt::FormDesign& DesignOf() {
  return static_cast<const rt::Form&>(rt::Instance<F>()).Design();
}

// "name", or "name(index)" for an element of a control array: the key the
// windows publish a control by.
inline std::string SlotName(const rt::FormDesign& design, std::size_t slot) {
  const rt::ControlDesign& c = design.controls[slot];
  return c.index < 0 ? std::string(c.name) : std::string(c.name) + "(" + std::to_string(c.index) + ")";
}

inline std::vector<std::string> SlotNames(const rt::FormDesign& design, const std::vector<std::size_t>& slots) {
  std::vector<std::string> names;
  for (std::size_t slot : slots) names.push_back(SlotName(design, slot));
  return names;
}

// The order a window publishes its controls in: the plan's stacking, top
// first, then the menu entries as stored.
inline std::vector<std::string> PublishedOrder(const rt::FormDesign& design) {
  std::vector<std::string> names = SlotNames(design, rt::LayoutAt(design, rt::kDefaultDpi, false).stacking);
  for (std::size_t i = 0; i < design.controls.size(); ++i)
    if (design.controls[i].kind == rt::ControlKind::Menu) names.push_back(SlotName(design, i));
  return names;
}

// The caption a loaded form shows for a control: the design's, except what
// the About dialog's Load sets (its title label).
inline rt::Text ShownCaption(const rt::FormDesign& design, std::size_t slot) {
  const std::string_view form = design.name, name = design.controls[slot].name;
  if (form == "frmAbout" && name == "lblTitle") return app::Info().title;
  return design.controls[slot].caption;
}

// What copying the loaded form gives: its visible labels' captions in
// reading order, each line ended by `lineEnd`.
inline rt::Text CopiedText(const rt::FormDesign& design, std::u16string_view lineEnd) {
  rt::Text text;
  for (std::size_t slot : rt::ReadingOrder(design)) {
    const rt::ControlDesign& c = design.controls[slot];
    const rt::Text caption = ShownCaption(design, slot);
    if (c.kind == rt::ControlKind::Label && c.visible && !caption.empty()) text += caption + rt::Text(lineEnd);
  }
  return text;
}

inline bool Inside(const rt::PixelRect& inner, const rt::PixelRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

inline bool Overlap(const rt::PixelRect& a, const rt::PixelRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The slot of the frame that holds `slot`, or the slot itself for a control
// of the form.
inline std::size_t ContainerSlot(const rt::FormDesign& design, std::size_t slot) {
  const char* container = design.controls[slot].container;
  if (!container) return slot;
  for (std::size_t i = 0; i < design.controls.size(); ++i)
    if (design.controls[i].kind == rt::ControlKind::Frame && std::string_view(design.controls[i].name) == container)
      return i;
  return slot;
}

}  // namespace testfacts
