// A form's pixel layout at a DPI.
#include "rt/layout.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "rt/twips.h"

namespace rt {
namespace {

constexpr int kIconPixelsAt96 = 32;

// Nearest whole pixel of `value` * dpi / 96, halves up.
int ScaleFrom96(int value, int dpi) { return (value * dpi + kDefaultDpi / 2) / kDefaultDpi; }

Point ContainerOrigin(const FormDesign& design, const ControlDesign& control) {
  if (!control.container) return {0, 0};
  for (const ControlDesign& frame : design.controls) {
    if (frame.kind == ControlKind::Frame && std::string_view(frame.name) == control.container)
      return {frame.left, frame.top};
  }
  return {0, 0};
}

}  // namespace

int IconSizeAt(int dpi) { return ScaleFrom96(kIconPixelsAt96, dpi); }

int LineWidthAt(int width, int dpi) { return std::max(1, ScaleFrom96(width, dpi)); }

FormLayout LayoutAt(const FormDesign& design, int dpi) {
  const auto px = [dpi](int twips) { return TwipsToPixels(twips, dpi); };
  FormLayout layout;
  layout.dpi = dpi;
  layout.clientWidth = px(design.clientWidth);
  layout.clientHeight = px(design.clientHeight);
  layout.origin = {px(design.left), px(design.top)};
  layout.iconSize = IconSizeAt(dpi);
  for (const ControlDesign& c : design.controls) {
    // Positions add up in twips, so a frame's children round once.
    const Point base = ContainerOrigin(design, c);
    PixelRect r;
    switch (c.kind) {
      case ControlKind::Menu:
        break;
      case ControlKind::Line: {
        const int width = LineWidthAt(c.borderWidth, dpi);
        const int x1 = px(base.x + c.from.x), y1 = px(base.y + c.from.y);
        const int x2 = px(base.x + c.to.x), y2 = px(base.y + c.to.y);
        r = {std::min(x1, x2), std::min(y1, y2), std::max(std::abs(x2 - x1), width),
             std::max(std::abs(y2 - y1), width)};
        break;
      }
      default: {
        const int x = px(base.x + c.left), y = px(base.y + c.top);
        r = {x, y, px(base.x + c.left + c.width) - x, px(base.y + c.top + c.height) - y};
        if (c.kind == ControlKind::PictureBox && c.autoSize && c.showsAppIcon) r.w = r.h = layout.iconSize;
        break;
      }
    }
    layout.controls.push_back(r);
  }
  return layout;
}

}  // namespace rt
