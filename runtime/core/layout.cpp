// A form's render plan at a DPI: pixel rectangles, line bands, the menu band,
// fonts, icons, colours and the stacking order; and fitting a window into a
// work area.
#include "rt/layout.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "rt/design.h"
#include "rt/twips.h"
#include "sort_slots.h"

namespace rt {
namespace {

constexpr int kIconPixelsAt96 = 32;
constexpr int kSmallIconPixelsAt96 = 16;
constexpr int kMenuBandTwips = 300;

// Nearest whole pixel of `value` * dpi / 96, halves up.
int ScaleFrom96(int value, int dpi) { return (value * dpi + kDefaultDpi / 2) / kDefaultDpi; }

Point ContainerOrigin(const FormDesign& design, const ControlDesign& control) {
  const std::optional<std::size_t> slot = FrameOf(design, control);
  if (!slot) return {0, 0};
  const ControlDesign& frame = design.controls[*slot];
  return {frame.left, frame.top};
}

bool IsLight(Colour colour) {
  return (colour & 0xFF) + ((colour >> 8) & 0xFF) + ((colour >> 16) & 0xFF) > 3 * 0x80;
}

Colour ColourOf(const ControlDesign& c, bool highContrast) {
  namespace sc = system_colour;
  if (c.kind == ControlKind::Line) {
    const Colour design = c.foreColor.value_or(0);
    if (!highContrast) return design;
    return IsLight(design) ? sc::kButtonHighlight : sc::kButtonShadow;
  }
  // Labels and frames lie on the button face, so their text takes the
  // button text colour, the face's own pair.
  if (highContrast) return sc::kButtonText;
  return c.foreColor.value_or(sc::kButtonText);
}

// A control's rectangle on the form in twips, from the corner of the form's
// client area; a line's spans its two points.
struct TwipsRect {
  int x, y, w, h;
  bool operator==(const TwipsRect&) const = default;
};

TwipsRect RectOf(const FormDesign& design, std::size_t slot) {
  const ControlDesign& c = design.controls[slot];
  const Point base = ContainerOrigin(design, c);
  if (c.kind == ControlKind::Line)
    return {base.x + std::min(c.from.x, c.to.x), base.y + std::min(c.from.y, c.to.y), std::abs(c.to.x - c.from.x),
            std::abs(c.to.y - c.from.y)};
  return {base.x + c.left, base.y + c.top, c.width, c.height};
}

// Whether `inner` must lie above `outer` to be seen: a frame's own
// controls, and a control drawn within another's rectangle (a label over a
// larger opaque one). Never a control itself, nor one of the same rectangle.
bool Covers(const FormDesign& design, std::size_t outer, std::size_t inner) {
  if (FrameOf(design, design.controls[inner]) == outer) return true;
  const TwipsRect a = RectOf(design, outer), b = RectOf(design, inner);
  return !(a == b) && b.x >= a.x && b.y >= a.y && b.x + b.w <= a.x + a.w && b.y + b.h <= a.y + a.h;
}

// The reading order, each control that covers others right below the last
// of them: at each step, the first control in reading order that covers
// none still to be stacked. Controls that cover each other go as read.
std::vector<std::size_t> StackingOf(const FormDesign& design) {
  std::vector<std::size_t> waiting = ReadingOrder(design), order;
  while (!waiting.empty()) {
    auto next = std::find_if(waiting.begin(), waiting.end(), [&](std::size_t outer) {
      return std::none_of(waiting.begin(), waiting.end(), [&](std::size_t inner) { return Covers(design, outer, inner); });
    });
    if (next == waiting.end()) next = waiting.begin();
    order.push_back(*next);
    waiting.erase(next);
  }
  return order;
}

}  // namespace

std::vector<std::size_t> ReadingOrder(const FormDesign& design) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < design.controls.size(); ++i)
    if (design.controls[i].kind != ControlKind::Menu) order.push_back(i);
  SortSlots(order, [&](std::size_t a, std::size_t b) {
    const TwipsRect ra = RectOf(design, a), rb = RectOf(design, b);
    return ra.y != rb.y ? ra.y < rb.y : ra.x < rb.x;
  });
  return order;
}

int IconSizeAt(int dpi) { return ScaleFrom96(kIconPixelsAt96, dpi); }

FormLayout LayoutAt(const FormDesign& design, int dpi, bool highContrast) {
  const auto px = [dpi](int twips) { return TwipsToPixels(twips, dpi); };
  FormLayout layout;
  layout.dpi = dpi;
  layout.highContrast = highContrast;
  layout.clientWidth = px(design.clientWidth);
  layout.clientHeight = px(design.clientHeight);
  layout.origin = {px(design.left), px(design.top)};
  layout.iconSize = IconSizeAt(dpi);
  layout.smallIconSize = ScaleFrom96(kSmallIconPixelsAt96, dpi);
  layout.background = system_colour::kButtonFace;
  for (const ControlDesign& c : design.controls) {
    // Positions add up in twips, so a frame's children round once.
    const Point base = ContainerOrigin(design, c);
    PixelRect r;
    switch (c.kind) {
      case ControlKind::Menu:
        layout.menuBand = px(kMenuBandTwips);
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
    layout.fontPixels.push_back(PointsToPixels(c.font ? c.font->size : kDefaultFontPoints, dpi));
    layout.colours.push_back(ColourOf(c, highContrast));
  }
  layout.stacking = StackingOf(design);
  return layout;
}

Point FitIntoWorkArea(const PixelRect& window, const PixelRect& workArea) {
  const auto fit = [](int at, int size, int start, int length) {
    return size >= length ? start : std::clamp(at, start, start + length - size);
  };
  return {fit(window.x, window.w, workArea.x, workArea.w), fit(window.y, window.h, workArea.y, workArea.h)};
}

Point FitIntoWorkArea(const PixelRect& client, const FrameExtents& frame, const PixelRect& workArea) {
  const Point outer = FitIntoWorkArea({client.x - frame.left, client.y - frame.top, client.w + frame.left + frame.right,
                                       client.h + frame.top + frame.bottom},
                                      workArea);
  return {outer.x + frame.left, outer.y + frame.top};
}

}  // namespace rt
