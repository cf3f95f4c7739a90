// The host's display: opening it, its DPI, its colours, the fonts the forms
// use and the application icon.
#pragma once

#include <FL/Enumerations.H>
#include <FL/Fl_RGB_Image.H>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rt/forms.h"
#include "rt/icon.h"

typedef struct _XDisplay Display;  // as Xlib declares it

namespace rt::host {

// Opens the X display named by DISPLAY and sets the fonts up. False, with one
// line on stderr, when there is no display or no font.
bool OpenDisplay();

// The display's DPI: the Xft.dpi resource, else 96.
int Dpi();

// The DPI an Xft.dpi resource gives: its number rounded, when it is one
// from 24 to 960.
std::optional<int> DpiFromResource(const char* text);

// Where the fonts' small configuration finds Liberation Sans (Debian's fonts-liberation2).
inline constexpr const char* kLiberationFolder = "/usr/share/fonts/truetype/liberation2";

// Sets fontconfig's configuration up before any font is opened. The small
// one holds Liberation Sans from `folder` and the system's rendering
// defaults; the full one is the system's whole configuration, as FcInit
// loads it. The full one is used when Liberation Sans is not in `folder`,
// when the user or the administrator has a fontconfig setting of their own,
// and from the first font of another family. In both, the rendering
// resources the user set on the display (Xft.antialias, Xft.hinting,
// Xft.hintstyle, Xft.rgba, Xft.lcdfilter) take the place of the system's
// defaults.
enum class FontConfiguration { Small, Full };
FontConfiguration ConfigureFonts(Display* display, const std::string& folder);

// Whether the user asked for high contrast, the host's stand-in for the
// system setting: the application's X resource highContrast
// (Pellorn.highContrast) set to true, on, yes or 1 (xrdb, or the
// RESOURCE_MANAGER property).
bool HighContrast();

// The 0x00BBGGRR value of a system colour (rt/layout.h) in the host's
// palette, the high-contrast one while HighContrast() holds.
Colour SystemColourValue(Colour colour);

// The FLTK font of a control at `pixels` (the render plan's size): its own
// font, or the runtime's default (a sans-serif).
struct FontChoice {
  Fl_Font face;
  int size;
};
FontChoice FontFor(const FontDesign* font, int pixels);

// The application icon at one size, scaled from the one 32 x 32 image: its
// pixels and the FLTK image drawn from them, kept together.
class AppIcon {
 public:
  static const AppIcon& At(int size);  // made once a size
  const Image& pixels() const { return pixels_; }
  Fl_RGB_Image* image() const { return image_.get(); }

 private:
  explicit AppIcon(int size);
  Image pixels_;
  std::vector<uchar> rgba_;
  std::unique_ptr<Fl_RGB_Image> image_;
};

}  // namespace rt::host
