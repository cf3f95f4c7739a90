// The check of a form's design before it loads: kinds, names and indices,
// containers, and every control within its container (rt/design.h).
#include "rt/design.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "rt/error.h"

namespace rt {
namespace {

bool KnownKind(ControlKind kind) {
  switch (kind) {
    case ControlKind::CommandButton:
    case ControlKind::Frame:
    case ControlKind::Label:
    case ControlKind::PictureBox:
    case ControlKind::Line:
    case ControlKind::Menu:
      return true;
  }
  return false;
}

// Raises the fault as "Form.Name: why" ("Form.Name(index): ..." for an
// array element, "Form: ..." without a control), `why` made of `before`,
// then `name` and `after`. One function builds every description, so that
// the check costs little code.
[[noreturn]] void Refuse(const FormDesign& design, const ControlDesign* control, const char* before,
                         const char* name = "", const char* after = "") {
  // The index as "(12)", written from the end of `index`.
  char index[16] = {};
  char* at = index + sizeof index - 1;
  if (control && control->index != -1) {
    *--at = ')';
    const int value = control->index;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do *--at = static_cast<char>('0' + magnitude % 10); while (magnitude /= 10);
    if (value < 0) *--at = '-';
    *--at = '(';
  }
  std::string text;
  for (const char* part : {design.name, control ? "." : "", control ? control->name : "", const_cast<const char*>(at),
                           ": ", before, name, after})
    text += part;
  throw Error(ErrorKind::InvalidArgument, std::move(text));
}

// A rectangle in twips from its container's corner. A line's spans its two
// points; a control's width and height have been checked not to be negative.
struct Box {
  int left, top, width, height;
};

Box BoxOf(const ControlDesign& c) {
  if (c.kind != ControlKind::Line) return {c.left, c.top, c.width, c.height};
  const int left = std::min(c.from.x, c.to.x), top = std::min(c.from.y, c.to.y);
  return {left, top, std::max(c.from.x, c.to.x) - left, std::max(c.from.y, c.to.y) - top};
}

// Within a container of this size, edges included, without overflow for any values.
bool Within(const Box& box, int width, int height) {
  return box.left >= 0 && box.top >= 0 && box.width <= width && box.height <= height &&
         box.left <= width - box.width && box.top <= height - box.height;
}

void CheckContainer(const FormDesign& design, const ControlDesign& c) {
  if (!c.container) return;
  if (c.kind == ControlKind::Menu) Refuse(design, &c, "a menu entry within \"", c.container, "\"");
  const std::size_t frame = *FrameOf(design, c);
  if (c.kind == ControlKind::Frame)
    Refuse(design, &c, "a frame within frame \"", design.controls[frame].name, "\"");
}

// Against every control stored before it: one control for each name and
// index, one kind for each array, and no name both single and an array's.
void CheckName(const FormDesign& design, std::size_t slot) {
  const ControlDesign& c = design.controls[slot];
  for (std::size_t i = 0; i < slot; ++i) {
    const ControlDesign& other = design.controls[i];
    if (std::strcmp(other.name, c.name) != 0) continue;
    if (other.index == c.index) Refuse(design, &c, "a second control of this name and index");
    if (other.index == -1 || c.index == -1)
      Refuse(design, &c, "a name both single and an array's");
    if (other.kind != c.kind) Refuse(design, &c, "an array element of another kind");
  }
}

void CheckPlace(const FormDesign& design, const ControlDesign& c) {
  if (c.kind == ControlKind::Menu) return;
  if (c.kind != ControlKind::Line && (c.width < 0 || c.height < 0))
    Refuse(design, &c, "a width or height below 0");
  const std::optional<std::size_t> frame = FrameOf(design, c);
  if (!frame) {
    if (!Within(BoxOf(c), design.clientWidth, design.clientHeight))
      Refuse(design, &c, "outside the client area");
    return;
  }
  const ControlDesign& holder = design.controls[*frame];
  if (!Within(BoxOf(c), holder.width, holder.height)) Refuse(design, &c, "outside frame \"", holder.name, "\"");
}

}  // namespace

std::optional<std::size_t> FrameOf(const FormDesign& design, const ControlDesign& control) {
  if (!control.container) return std::nullopt;
  for (std::size_t i = 0; i < design.controls.size(); ++i) {
    const ControlDesign& frame = design.controls[i];
    if (frame.kind == ControlKind::Frame && frame.name && std::strcmp(frame.name, control.container) == 0) return i;
  }
  Refuse(design, &control, "container \"", control.container, "\" is not a frame of the form");
}

void CheckDesign(const FormDesign& design) {
  if (!design.name || !*design.name) throw Error(ErrorKind::InvalidArgument, "a form's design has no name");
  for (std::size_t slot = 0; slot < design.controls.size(); ++slot) {
    const ControlDesign& c = design.controls[slot];
    if (!c.name || !*c.name) Refuse(design, nullptr, "a control has no name");
    if (!KnownKind(c.kind)) Refuse(design, &c, "an unknown kind");
    if (c.index < -1) Refuse(design, &c, "an index below -1");
    CheckContainer(design, c);
    CheckName(design, slot);
    CheckPlace(design, c);
  }
}

}  // namespace rt
