// The rules a form's design must keep to load, checked in one place, the
// core, at each load before any of the form's windows exists, so that the
// platforms' peers, the plan and the keyboard trust the design they get.
#pragma once

#include <cstddef>
#include <optional>

#include "rt/forms.h"

namespace rt {

// Raises rt::Error (InvalidArgument) for the first control, in stored
// order, that breaks a rule; its description names the form and the
// control, an array element with its index: `Orvel.Label3: container
// "Frame9" is not a frame of the form`, `frmAbout.Line1(0): outside the
// client area`. Form::Show and every property that loads a form check its
// design at each load, before the platform makes a window, so an error at
// start-up ends in the one message (rt::EndOnEscapedError) with no window.
//
// - Kinds and names: every control is of a kind the runtime knows and has a
//   name; names compare as Form::ControlSlot finds them, case and all.
// - Containers: a control's container is null (the form) or names a frame
//   of the same form. A frame lies on the form itself: the plan places a
//   control from its own frame's corner alone. A menu entry has none.
// - Names and indices: no two controls share a name and an index; an index
//   is -1 (a single control) or an array element's, from 0; the elements of
//   an array are all of one kind; a name is never both a single control's
//   and an array's.
// - Places, in twips: every control but the menu entries lies within its
//   container, the edges included: a frame's children within the frame's
//   rectangle (its caption band counts as inside, since its height is the
//   font's at a DPI, and a child over it is stacked above the frame), a
//   form's own controls within its client area. The design's rectangle is
//   what counts: a line's two points (its width is in pixels, drawn below
//   them), an auto-sized picture box's rectangle as designed, and hidden
//   controls as much as visible ones, since both real designs place theirs
//   inside. Width and height are never negative.
void CheckDesign(const FormDesign& design);

// The slot of the frame that holds `control`, or none when the form itself
// holds it: the one reading of a container name, for the plan and the
// peers. A container that names no frame of the form raises rt::Error
// (InvalidArgument) as CheckDesign does; it never stands for the form.
std::optional<std::size_t> FrameOf(const FormDesign& design, const ControlDesign& control);

}  // namespace rt
