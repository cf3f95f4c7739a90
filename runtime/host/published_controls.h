// The controls a window publishes for accessibility tools and the tests:
// the property _PELLORN_CONTROLS on its X window, one line a control, in
// the order they are stacked, the top first.
#pragma once

#include <FL/Fl_Window.H>

#include <string>

#include "rt/layout.h"

namespace rt::host {

// One control's line: "name\tindex\tkind\tx y w h\tvisible|hidden\tcaption\tstate"
// (pixels, client area; state is "focused", "highlighted" or empty).
std::string DescribeControl(const std::string& name, int index, const char* kind, const PixelRect& rect,
                            bool visible, const std::string& caption, const char* state);

// Puts `description`, DescribeControl() lines, on the window's property;
// nothing before the window has its X window.
void PublishControls(Fl_Window& window, const std::string& description);

}  // namespace rt::host
