// Opens the display, reads its DPI and registers the forms' fonts with FLTK.
#include "display.h"

#include <FL/Fl.H>
#include <fontconfig/fontconfig.h>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "rt/layout.h"
#include "rt/program.h"
#include "rt/twips.h"

namespace rt::host {
namespace {

constexpr const char* kDefaultFontFamily = "Liberation Sans";  // Arial's metrics; fontconfig falls back to sans

int g_dpi = kDefaultDpi;
bool g_highContrast = false;

bool IsTrue(const char* value) {
  for (const char* yes : {"true", "on", "yes", "1"})
    if (strcasecmp(value, yes) == 0) return true;
  return false;
}

// Sets an environment variable for the life of the object, then restores it,
// so that programs started later inherit the user's own setting.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnvironment() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// FLTK font numbers for the families in use, registered on first use.
Fl_Font FaceFor(const std::string& family, bool bold, bool italic) {
  static std::map<std::string, Fl_Font> faces;
  static Fl_Font next = FL_FREE_FONT;
  const char style = bold && italic ? 'P' : bold ? 'B' : italic ? 'I' : ' ';
  const std::string name = style + family;
  auto found = faces.find(name);
  if (found != faces.end()) return found->second;
  Fl::set_font(next, strdup(name.c_str()));  // FLTK keeps the pointer
  return faces[name] = next++;
}

// The host's palette for the system colours, 0x00BBGGRR: Windows' defaults,
// and under high contrast those of its High Contrast Black.
struct Palette {
  Colour face, text, shadow, highlight;
};
constexpr Palette kStandard{0xF0F0F0, 0x000000, 0xA0A0A0, 0xFFFFFF};
constexpr Palette kHighContrast{0x000000, 0xFFFFFF, 0x808080, 0xFFFFFF};

const Palette& CurrentPalette() { return g_highContrast ? kHighContrast : kStandard; }

// FLTK's own face and text colours, for what it draws itself (buttons).
void UseSystemColours() {
  const Palette& p = CurrentPalette();
  const auto rgb = [](Colour c, int shift) { return static_cast<uchar>((c >> shift) & 0xFF); };
  Fl::background(rgb(p.face, 0), rgb(p.face, 8), rgb(p.face, 16));
  Fl::foreground(rgb(p.text, 0), rgb(p.text, 8), rgb(p.text, 16));
}

}  // namespace

Colour SystemColourValue(Colour colour) {
  const Palette& p = CurrentPalette();
  switch (colour) {
    case system_colour::kButtonFace: return p.face;
    case system_colour::kButtonShadow: return p.shadow;
    case system_colour::kButtonHighlight: return p.highlight;
    default: return p.text;  // window and button text
  }
}

bool OpenDisplay() {
  const char* variable = std::getenv("DISPLAY");
  if (!variable || !*variable) {
    std::fprintf(stderr, "%s: DISPLAY is not set; set it to a running X server.\n", ToUtf8(AppTitle()).c_str());
    return false;
  }
  const std::string name = variable;
  Display* display = nullptr;
  {
    // FLTK opens an input method with the display. The forms take no text
    // input, so the method needs no compose table, whose parsing was a good
    // part of the start-up. The variable is set before the font thread
    // starts and restored after it ends, as that thread reads the
    // environment too.
    ScopedEnvironment noCompose("XCOMPOSEFILE", "/dev/null");
    // Font configuration is the longest step before the first paint, and
    // needs no display: it loads while the display opens.
    mallopt(M_ARENA_MAX, 1);  // one heap for both threads: less memory touched
    std::thread fonts([] { FcInit(); });
    display = XOpenDisplay(nullptr);
    if (display) fl_open_display(display);
    fonts.join();
  }
  if (!display) {
    std::fprintf(stderr, "%s: cannot open the X display \"%s\"; set DISPLAY to a running X server.\n",
                 ToUtf8(AppTitle()).c_str(), name.c_str());
    return false;
  }
  if (const char* dpi = XGetDefault(display, "Xft", "dpi")) {
    const int value = static_cast<int>(std::strtod(dpi, nullptr) + 0.5);
    if (value >= 24 && value <= 960) g_dpi = value;
  }
  if (const char* contrast = XGetDefault(display, "Pellorn", "highContrast")) g_highContrast = IsTrue(contrast);
  UseSystemColours();
  return true;
}

int Dpi() { return g_dpi; }

bool HighContrast() { return g_highContrast; }

FontChoice FontFor(const FontDesign* font, int pixels) {
  if (!font) return {FaceFor(kDefaultFontFamily, false, false), pixels};
  return {FaceFor(font->name, font->weight >= 700, font->italic), pixels};
}

}  // namespace rt::host
