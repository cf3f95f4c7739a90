// Opens the display, reads its DPI and registers the forms' fonts with FLTK.
#include "display.h"

#include <FL/Fl.H>
#include <fontconfig/fontconfig.h>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "rt/program.h"
#include "rt/twips.h"

namespace rt::host {
namespace {

constexpr double kDefaultFontPoints = 8.0;
constexpr const char* kDefaultFontFamily = "Liberation Sans";  // Arial's metrics; fontconfig falls back to sans
constexpr int kMenuBarTwips = 300;

int g_dpi = kDefaultDpi;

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

}  // namespace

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
  Fl::background(240, 240, 240);  // the face colour of dialogs and buttons
  if (const char* dpi = XGetDefault(display, "Xft", "dpi")) {
    const int value = static_cast<int>(std::strtod(dpi, nullptr) + 0.5);
    if (value >= 24 && value <= 960) g_dpi = value;
  }
  return true;
}

int Dpi() { return g_dpi; }

FontChoice FontFor(const FontDesign* font, int dpi) {
  if (!font) return {FaceFor(kDefaultFontFamily, false, false), PointsToPixels(kDefaultFontPoints, dpi)};
  return {FaceFor(font->name, font->weight >= 700, font->italic), PointsToPixels(font->size, dpi)};
}

int MenuBarHeight() { return TwipsToPixels(kMenuBarTwips, g_dpi); }

}  // namespace rt::host
