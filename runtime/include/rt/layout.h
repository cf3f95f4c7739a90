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
  // children included). A line is the band it paints below its points: its
  // width in pixels at 96 DPI, taken as twips so that lines drawn one below
  // the other stay so at every DPI; never thinner than a pixel. A menu has no
  // rectangle.
  std::vector<PixelRect> controls;
};

// The icon's side at a DPI: 32 at 96, 48 at 144, 64 at 192.
int IconSizeAt(int dpi);

FormLayout LayoutAt(const FormDesign& design, int dpi);

}  // namespace rt
