// What a form's window looks like at a DPI, in device pixels: the render
// plan. Every platform draws its windows from this one plan, set in one pass
// once every control exists, and reads no DPI, colour or order of its own.
#pragma once

#include <cstddef>
#include <vector>

#include "rt/forms.h"

namespace rt {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PixelRect&) const = default;
};

// A colour the system chooses: the high bit set and the system's colour
// index below it, the index Windows' GetSysColor takes. Each platform keeps
// its own palette for them, a high-contrast one included.
namespace system_colour {
constexpr Colour kFlag = 0x80000000;
constexpr Colour kButtonFace = kFlag | 15;       // COLOR_BTNFACE
constexpr Colour kButtonShadow = kFlag | 16;     // COLOR_BTNSHADOW
constexpr Colour kButtonText = kFlag | 18;       // COLOR_BTNTEXT
constexpr Colour kButtonHighlight = kFlag | 20;  // COLOR_BTNHIGHLIGHT
}  // namespace system_colour

constexpr bool IsSystemColour(Colour colour) { return (colour & system_colour::kFlag) != 0; }
constexpr int SystemColourIndex(Colour colour) { return static_cast<int>(colour & 0xFF); }

// The runtime's default font: 8 points, the size the designs are laid out for.
constexpr double kDefaultFontPoints = 8.0;

struct FormLayout {
  int dpi = 0;
  bool highContrast = false;
  int clientWidth = 0, clientHeight = 0;
  // The band of a menu bar that the platform draws itself, above the client
  // area: 300 twips high; 0 on a form without a menu.
  int menuBand = 0;
  Point origin{};         // the client area's screen position, for a manual start position
  int iconSize = 0;       // the picture boxes' and the window's large icon, square
  int smallIconSize = 0;  // the window's small icon (its caption), square
  Colour background = 0;  // the form's face, always a system colour
  // By control slot, from the corner of the form's client area (frames'
  // children included). A line is the band it paints below its points: its
  // width in pixels at 96 DPI, taken as twips so that lines drawn one below
  // the other stay so at every DPI; never thinner than a pixel. A menu has no
  // rectangle.
  std::vector<PixelRect> controls;
  std::vector<int> fontPixels;  // by slot: the control's font height in pixels (the em)
  // By slot: the colour a control's text or a line is drawn in. Under high
  // contrast every design colour yields to the system's: text, which lies on
  // the button face, to the button text colour, a dark line to the shadow
  // colour, a light one to the highlight colour. Otherwise the design's
  // colour stands, and text without one takes the button text colour.
  std::vector<Colour> colours;
  // Every control but the menus, from the top of the stacking order to its
  // bottom: the reading order, except that a control lies below every one
  // it covers (a frame below what it holds, a label below a label within
  // its rectangle), right below the last of them. Screen readers list a
  // window's children in this order.
  std::vector<std::size_t> stacking;
};

// Every control but the menus in reading order: top to bottom, then left to
// right, by their positions on the form; ties in stored order.
std::vector<std::size_t> ReadingOrder(const FormDesign& design);

// The icon's side at a DPI: 32 at 96, 48 at 144, 64 at 192.
int IconSizeAt(int dpi);

// A container that names no frame raises rt::Error (InvalidArgument), as
// rt::CheckDesign does: a design that loads has none.
FormLayout LayoutAt(const FormDesign& design, int dpi, bool highContrast);

// Where a window (`window`, its frame included) goes so that it lies inside
// `workArea`: moved by the least distance that fits it. A window larger than
// the work area keeps its top-left corner inside it, with its caption.
Point FitIntoWorkArea(const PixelRect& window, const PixelRect& workArea);

// How far a window manager's frame reaches out from a client area.
struct FrameExtents {
  int left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const FrameExtents&) const = default;
};

// Where a client area (`client`, without its frame) goes so that the window,
// `frame` around it, fits into `workArea` as FitIntoWorkArea fits it.
Point FitIntoWorkArea(const PixelRect& client, const FrameExtents& frame, const PixelRect& workArea);

}  // namespace rt
