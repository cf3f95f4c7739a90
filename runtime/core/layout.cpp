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
        const Point from{base.x + c.from.x, base.y + c.from.y}, to{base.x + c.to.x, base.y + c.to.y};
        const int widthTwips = c.borderWidth * kTwipsPerInch / kDefaultDpi;
        const int x = px(std::min(from.x, to.x)), y = px(std::min(from.y, to.y));
        // Across the line, the band ends where its width in twips ends.
        const int across = std::max(1, from.y == to.y ? px(from.y + widthTwips) - px(from.y)
                                                      : px(from.x + widthTwips) - px(from.x));
        r = {x, y, std::max(px(std::max(from.x, to.x)) - x, across), std::max(px(std::max(from.y, to.y)) - y, across)};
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
