// The check of a form's design before it loads: kinds, names and indices,
// containers, and every control within its container (rt/design.h).
#include "rt/design.h"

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
  const char* const indexed = at;
  std::string text;
  for (const char* part : {design.name, control ? "." : "", control ? control->name : "", indexed, ": ", before, name,
                           after})
    text += part;
  throw Error(ErrorKind::InvalidArgument, std::move(text));
}

// Whether the control lies within a container of `width` x `height`
// twips, from its corner, edges included: a line's two points, any other
// control's rectangle (its width and height not negative). No sum of
// designed values can overflow.
bool Within(const ControlDesign& c, int width, int height) {
  const auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x <= width && y <= height; };
  if (c.kind == ControlKind::Line) return inside(c.from.x, c.from.y) && inside(c.to.x, c.to.y);
  return inside(c.left, c.top) && c.width <= width - c.left && c.height <= height - c.top;
}

// Against every control stored before it: one control for each name and
// index, one kind for each array, and no name both single and an array's.
void CheckName(const FormDesign& design, std::size_t slot) {
  const ControlDesign& c = design.controls[slot];
  for (std::size_t i = 0; i < slot; ++i) {
    const ControlDesign& other = design.controls[i];
    if (std::strcmp(other.name, c.name) != 0) continue;
    if (other.index == c.index) Refuse(design, &c, "a second control of this name and index");
    if (other.index == -1 || c.index == -1) Refuse(design, &c, "a name both single and an array's");
    if (other.kind != c.kind) Refuse(design, &c, "an array element of another kind");
  }
}

// Its container, and its place within it.
void CheckPlace(const FormDesign& design, const ControlDesign& c) {
  if (c.kind == ControlKind::Menu) {
    if (c.container) Refuse(design, &c, "a menu entry within \"", c.container, "\"");
    return;
  }
  const std::optional<std::size_t> frame = FrameOf(design, c);
  const ControlDesign* holder = frame ? &design.controls[*frame] : nullptr;
  if (holder && c.kind == ControlKind::Frame) Refuse(design, &c, "a frame within frame \"", holder->name, "\"");
  if (c.kind != ControlKind::Line && (c.width < 0 || c.height < 0)) Refuse(design, &c, "a width or height below 0");
  if (!Within(c, holder ? holder->width : design.clientWidth, holder ? holder->height : design.clientHeight))
    Refuse(design, &c, holder ? "outside frame \"" : "outside the client area", holder ? holder->name : "",
           holder ? "\"" : "");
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
    CheckName(design, slot);
    CheckPlace(design, c);
  }
}

}  // namespace rt
