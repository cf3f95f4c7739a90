// The check of a form's design before it loads: kinds, names and indices,
// containers, and every control within its container (rt/design.h).
#include "rt/design.h"

#include <algorithm>
#include <string>
#include <string_view>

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

std::string Quoted(const char* text) { return std::string("\"") + text + "\""; }

// "Name", or "Name(index)" for an array element.
std::string Named(const ControlDesign& control) {
  std::string named = control.name;
  if (control.index != -1) named += "(" + std::to_string(control.index) + ")";
  return named;
}

// The description names the control on its form: "Form.Name: why".
[[noreturn]] void Refuse(const FormDesign& design, const ControlDesign& control, const std::string& why) {
  throw Error(ErrorKind::InvalidArgument, std::string(design.name) + "." + Named(control) + ": " + why);
}

// A rectangle in twips, in 64 bits so that no sum of designed values overflows.
struct Box {
  long long left, top, right, bottom;
};

std::string Describe(const Box& box) {
  return "(" + std::to_string(box.left) + ", " + std::to_string(box.top) + ")-(" + std::to_string(box.right) + ", " +
         std::to_string(box.bottom) + ")";
}

// The control's rectangle from its container's corner: a line's spans its two points.
Box BoxOf(const ControlDesign& c) {
  if (c.kind == ControlKind::Line)
    return {std::min(c.from.x, c.to.x), std::min(c.from.y, c.to.y), std::max(c.from.x, c.to.x),
            std::max(c.from.y, c.to.y)};
  return {c.left, c.top, static_cast<long long>(c.left) + c.width, static_cast<long long>(c.top) + c.height};
}

void CheckContainer(const FormDesign& design, const ControlDesign& c) {
  if (!c.container) return;
  if (c.kind == ControlKind::Menu) Refuse(design, c, "a menu entry has no container, yet names " + Quoted(c.container));
  const std::size_t frame = *FrameOf(design, c);
  if (c.kind == ControlKind::Frame)
    Refuse(design, c, "a frame lies on the form, not within frame " + Quoted(design.controls[frame].name));
}

// Against every control stored before it: one control for each name and
// index, one kind for each array, and no name both single and an array's.
void CheckName(const FormDesign& design, std::size_t slot) {
  const ControlDesign& c = design.controls[slot];
  for (std::size_t i = 0; i < slot; ++i) {
    const ControlDesign& other = design.controls[i];
    if (std::string_view(other.name) != c.name) continue;
    if (other.index == c.index) Refuse(design, c, "another control has the same name and index");
    if (other.index == -1 || c.index == -1)
      Refuse(design, c, "the name is both a single control's and a control array's");
    if (other.kind != c.kind) Refuse(design, c, "an element of a control array of another kind than " + Named(other));
  }
}

void CheckPlace(const FormDesign& design, const ControlDesign& c) {
  if (c.kind == ControlKind::Menu) return;
  if (c.kind != ControlKind::Line && (c.width < 0 || c.height < 0))
    Refuse(design, c, "a width or height below 0 (" + std::to_string(c.width) + " x " + std::to_string(c.height) + ")");
  const std::optional<std::size_t> frame = FrameOf(design, c);
  const Box inside = frame ? Box{0, 0, design.controls[*frame].width, design.controls[*frame].height}
                           : Box{0, 0, design.clientWidth, design.clientHeight};
  const Box box = BoxOf(c);
  if (box.left < inside.left || box.top < inside.top || box.right > inside.right || box.bottom > inside.bottom)
    Refuse(design, c, Describe(box) + " lies outside " +
                          (frame ? "frame " + Quoted(design.controls[*frame].name) : std::string("the client area")) +
                          ", " + Describe(inside) + " in twips");
}

}  // namespace

std::optional<std::size_t> FrameOf(const FormDesign& design, const ControlDesign& control) {
  if (!control.container) return std::nullopt;
  for (std::size_t i = 0; i < design.controls.size(); ++i) {
    const ControlDesign& frame = design.controls[i];
    if (frame.kind == ControlKind::Frame && frame.name && std::string_view(frame.name) == control.container) return i;
  }
  Refuse(design, control, "container " + Quoted(control.container) + " is not a frame of the form");
}

void CheckDesign(const FormDesign& design) {
  if (!design.name || !*design.name) throw Error(ErrorKind::InvalidArgument, "a form's design has no name");
  for (std::size_t slot = 0; slot < design.controls.size(); ++slot) {
    const ControlDesign& c = design.controls[slot];
    if (!c.name || !*c.name)
      throw Error(ErrorKind::InvalidArgument,
                  std::string(design.name) + ": control " + std::to_string(slot) + " has no name");
    if (!KnownKind(c.kind))
      Refuse(design, c, "kind " + std::to_string(static_cast<int>(c.kind)) + " is not one the runtime knows");
    if (c.index < -1) Refuse(design, c, "an index is -1 for a single control, or an array element's from 0");
    CheckContainer(design, c);
    CheckName(design, slot);
    CheckPlace(design, c);
  }
}

}  // namespace rt
