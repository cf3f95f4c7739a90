// Where a form's window and controls go at a DPI, in device pixels. Every
// platform places its windows from this one layout.
#pragma once

#include <cstddef>
#include <vector>

#include "rt/forms.h"

namespace rt {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PixelRect&) const = default;
};

struct FormLayout {
  int dpi = 0;
  int clientWidth = 0, clientHeight = 0;
  Point origin{};    // the client area's screen position, for a manual start position
  int iconSize = 0;  // the window's and the picture boxes' icon, square
  // By control slot, from the corner of the form's client area (frames'
  // children included). A line is the band it paints: its width in pixels
  // below its points. A menu has no rectangle.
  std::vector<PixelRect> controls;
};

// The icon's side at a DPI: 32 at 96, 48 at 144, 64 at 192.
int IconSizeAt(int dpi);

// A line's width at a DPI, from its width in pixels at 96: never below one.
int LineWidthAt(int width, int dpi);

FormLayout LayoutAt(const FormDesign& design, int dpi);

}  // namespace rt
