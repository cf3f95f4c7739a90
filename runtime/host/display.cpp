// Opens the display, reads its DPI, sets up the fonts' configuration and
// registers the forms' fonts with FLTK.
#include "display.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xft/Xft.h>
#include <dirent.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "atom.h"
#include "rt/error.h"
#include "rt/layout.h"
#include "rt/program.h"
#include "rt/twips.h"
#include "say.h"

namespace rt::host {
namespace {

constexpr const char* kDefaultFontFamily = "Liberation Sans";  // Arial's metrics; fontconfig falls back to sans
constexpr int kMinDpi = 24, kMaxDpi = 960;

// What the small font configuration reads of the system's: the rendering
// defaults (the configuration's files 10 to 19, which hold what
// `dpkg-reconfigure fontconfig-config` chose: hinting, sub-pixel order and
// the like), and the cache of the fonts' folder.
constexpr const char* kSystemConfigFolder = "/etc/fonts/conf.d";
// Arial is Liberation Sans, whose metrics are Arial's, as in the full configuration.
constexpr const char* kSmallConfiguration =
    "<cachedir>/var/cache/fontconfig</cachedir>"
    "<alias binding=\"same\"><family>Arial</family><accept><family>Liberation Sans</family></accept></alias>";

int g_dpi = kDefaultDpi;
bool g_highContrast = false;

bool IsTrue(const char* value) {
  for (const char* yes : {"true", "on", "yes", "1"})
    if (strcasecmp(value, yes) == 0) return true;
  return false;
}

// FLTK's messages, each one line that names the program.
void Report(const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  std::string line = text;
  std::replace(line.begin(), line.end(), '\n', ' ');
  while (!line.empty() && line.back() == ' ') line.pop_back();
  Say(Printable(line));
}

void OnFltkMessage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Report(format, args);
  va_end(args);
}

void IgnoreFltkMessage(const char*, ...) {}

[[noreturn]] void OnFltkFatal(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Report(format, args);
  va_end(args);
  std::fflush(nullptr);
  std::_Exit(1);
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// A fontconfig setting of the user's own, which only the full configuration reads.
bool UserConfiguresFonts() {
  for (const char* variable : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"})
    if (const char* value = std::getenv(variable); value && *value) return true;
  const char* home = std::getenv("HOME");
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::vector<std::string> places{"/etc/fonts/local.conf"};
  if (xdg && *xdg) places.push_back(std::string(xdg) + "/fontconfig");
  if (home && *home) {
    if (!xdg || !*xdg) places.push_back(std::string(home) + "/.config/fontconfig");
    places.push_back(std::string(home) + "/.fonts.conf");
    places.push_back(std::string(home) + "/.fonts.conf.d");
  }
  return std::any_of(places.begin(), places.end(), [](const std::string& place) { return Exists(place); });
}

// The rendering resources the user set (Xft.antialias and the like) as
// fontconfig edits, read as Xft reads them. They come before the system's
// defaults, which would otherwise take their place.
std::string ResourceEdits(Display* display) {
  static const char* const kRendering[] = {FC_ANTIALIAS, FC_HINTING, FC_HINT_STYLE, FC_RGBA, FC_LCD_FILTER};
  FcPattern* values = nullptr;
  std::string edits;
  for (const char* name : kRendering) {
    if (!XGetDefault(display, "Xft", name)) continue;
    if (!values) {
      values = FcPatternCreate();
      XftDefaultSubstitute(display, DefaultScreen(display), values);
    }
    FcValue value;
    if (FcPatternGet(values, name, 0, &value) != FcResultMatch) continue;
    const std::string text = value.type == FcTypeBool      ? (value.u.b ? "<bool>true</bool>" : "<bool>false</bool>")
                             : value.type == FcTypeInteger ? "<int>" + std::to_string(value.u.i) + "</int>"
                                                           : "";
    if (!text.empty()) edits += std::string("<edit name=\"") + name + "\" mode=\"assign\">" + text + "</edit>";
  }
  if (values) FcPatternDestroy(values);
  return edits.empty() ? "" : "<match target=\"pattern\">" + edits + "</match>";
}

// The configuration in use, and the resources' edits it was made with.
FontConfiguration g_fontConfiguration = FontConfiguration::Full;
std::string g_resourceEdits;

// A new configuration that starts with the user's rendering resources.
FcConfig* NewConfiguration(const std::string& resourceEdits, const char* more = "") {
  FcConfig* config = FcConfigCreate();
  const std::string text = "<fontconfig>" + resourceEdits + more + "</fontconfig>";
  if (config && !FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(text.c_str()), FcTrue)) {
    FcConfigDestroy(config);
    return nullptr;
  }
  return config;
}

void MakeCurrent(FcConfig* config, FontConfiguration kind) {
  FcConfigSetCurrent(config);
  FcConfigDestroy(config);  // the current configuration holds its own reference
  g_fontConfiguration = kind;
}

// The system's whole configuration, as FcInit loads it.
void UseFullConfiguration(const std::string& resourceEdits) {
  FcConfig* config = NewConfiguration(resourceEdits);
  if (config && FcConfigParseAndLoad(config, nullptr, FcTrue) && FcConfigBuildFonts(config))
    return MakeCurrent(config, FontConfiguration::Full);
  if (config) FcConfigDestroy(config);
  if (FcConfig* fallback = FcInitLoadConfigAndFonts()) MakeCurrent(fallback, FontConfiguration::Full);
}

bool HoldsFamily(FcConfig* config, const char* family) {
  const FcFontSet* fonts = FcConfigGetFonts(config, FcSetApplication);
  for (int i = 0; fonts && i < fonts->nfont; ++i) {
    FcChar8* name = nullptr;
    for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &name) == FcResultMatch; ++n)
      if (std::strcmp(reinterpret_cast<const char*>(name), family) == 0) return true;
  }
  return false;
}

// The fonts of `folder`, through the system's cache of it, with the
// system's rendering defaults; false when Liberation Sans is not there.
bool UseSmallConfiguration(const std::string& resourceEdits, const std::string& folder) {
  DIR* system = opendir(kSystemConfigFolder);
  if (!system) return false;
  std::vector<std::string> rendering;
  while (const dirent* entry = readdir(system)) {
    const std::string name = entry->d_name;
    if (name.size() > 8 && name[0] == '1' && name[1] >= '0' && name[1] <= '9' && name[2] == '-' &&
        name.ends_with(".conf"))
      rendering.push_back(std::string(kSystemConfigFolder) + "/" + name);
  }
  closedir(system);
  std::sort(rendering.begin(), rendering.end());
  FcConfig* config = NewConfiguration(resourceEdits, kSmallConfiguration);
  if (!config) return false;
  bool loaded = true;
  for (const std::string& file : rendering)
    loaded = loaded && FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue);
  if (!loaded || !FcConfigBuildFonts(config) ||
      !FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(folder.c_str())) ||
      !HoldsFamily(config, kDefaultFontFamily)) {
    FcConfigDestroy(config);
    return false;
  }
  MakeCurrent(config, FontConfiguration::Small);
  return true;
}

// Whether the configuration has any font at all.
bool HasFonts() {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kDefaultFontFamily));
  if (!pattern) return false;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match) FcPatternDestroy(match);
  return match != nullptr;
}

// The families the small configuration serves.
bool SmallConfigurationServes(const std::string& family) {
  return family == kDefaultFontFamily || family == "Arial";
}

// FLTK font numbers for the families in use, registered on first use.
Fl_Font FaceFor(const std::string& family, bool bold, bool italic) {
  static std::map<std::string, Fl_Font> faces;
  static Fl_Font next = FL_FREE_FONT;
  if (g_fontConfiguration == FontConfiguration::Small && !SmallConfigurationServes(family))
    UseFullConfiguration(g_resourceEdits);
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

// Whether the display's name ("host:display.screen") asks for a screen the
// server has: Xlib takes "-1" or "4294967295" for a number and opens the
// display with a screen that is not there, which the toolkit then reads.
bool HasTheScreenNamed(Display* display, std::string_view name) {
  const int screen = DefaultScreen(display);
  if (screen < 0 || screen >= ScreenCount(display)) return false;
  const std::size_t colon = name.rfind(':');
  const std::size_t dot = name.find('.', colon == std::string_view::npos ? 0 : colon);
  if (dot == std::string_view::npos) return true;  // the first screen
  const std::string_view digits = name.substr(dot + 1);
  unsigned long number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return !digits.empty() && error == std::errc{} && end == digits.data() + digits.size() &&
         number == static_cast<unsigned long>(screen);
}

}  // namespace

Colour SystemColourValue(Colour colour) {
  const Palette& p = CurrentPalette();
  switch (colour) {
    case system_colour::kButtonFace: return p.face;
    case system_colour::kButtonShadow: return p.shadow;
    case system_colour::kButtonHighlight: return p.highlight;
    default: return p.text;  // button text
  }
}

std::optional<int> DpiFromResource(const char* text) {
  if (!text) return std::nullopt;
  while (*text == ' ' || *text == '\t') ++text;
  double value = 0;
  const char* end = text + std::char_traits<char>::length(text);
  if (std::from_chars(text, end, value).ec != std::errc{} || !std::isfinite(value)) return std::nullopt;
  if (!(value >= kMinDpi - 0.5 && value < kMaxDpi + 0.5)) return std::nullopt;
  return static_cast<int>(std::lround(value));
}

FontConfiguration ConfigureFonts(Display* display, const std::string& folder) {
  g_resourceEdits = ResourceEdits(display);
  if (UserConfiguresFonts() || !UseSmallConfiguration(g_resourceEdits, folder)) UseFullConfiguration(g_resourceEdits);
  return g_fontConfiguration;
}

bool OpenDisplay() {
  const char* variable = std::getenv("DISPLAY");
  if (!variable || !*variable) {
    Say("DISPLAY is not set; set it to a running X server.");
    return false;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display && !HasTheScreenNamed(display, variable)) {
    XCloseDisplay(display);
    display = nullptr;
  }
  if (!display) {
    Say("cannot open the X display \"" + Printable(variable) + "\"; set DISPLAY to a running X server.");
    return false;
  }
  ConfigureFonts(display, kLiberationFolder);
  if (!HasFonts()) {
    Say("unable to find fonts; check the fontconfig configuration.");
    XCloseDisplay(display);
    return false;
  }
  InternAtStart(display);
  // FLTK says so when the input method it is refused does not open
  // (input_method.cpp).
  Fl::warning = &IgnoreFltkMessage;
  Fl::error = &OnFltkMessage;
  Fl::fatal = &OnFltkFatal;
  fl_open_display(display);
  Fl::warning = &OnFltkMessage;
  if (const std::optional<int> dpi = DpiFromResource(XGetDefault(display, "Xft", "dpi"))) g_dpi = *dpi;
  // The application's own resource: <title>.highContrast.
  const std::string program = ToUtf8(AppTitle());
  if (const char* contrast = XGetDefault(display, program.c_str(), "highContrast")) g_highContrast = IsTrue(contrast);
  UseSystemColours();
  return true;
}

int Dpi() { return g_dpi; }

bool HighContrast() { return g_highContrast; }

FontChoice FontFor(const FontDesign* font, int pixels) {
  if (!font) return {FaceFor(kDefaultFontFamily, false, false), pixels};
  return {FaceFor(font->name, font->weight >= 700, font->italic), pixels};
}

const AppIcon& AppIcon::At(int size) {
  static std::map<int, std::unique_ptr<AppIcon>> icons;
  auto& icon = icons[size];
  if (!icon) icon.reset(new AppIcon(size));
  return *icon;
}

namespace {

// An icon that cannot be decoded is done without (rt/error.h): no pixels.
Image DecodedAppIcon() {
  try {
    return DecodeIco(Program::Current().Info().icon.file);
  } catch (const Error&) {
    return {};
  }
}

}  // namespace

AppIcon::AppIcon(int size) : pixels_(ScaleImage(DecodedAppIcon(), size)) {
  for (std::uint32_t p : pixels_.argb) {
    rgba_.insert(rgba_.end(), {static_cast<uchar>(p >> 16), static_cast<uchar>(p >> 8), static_cast<uchar>(p),
                               static_cast<uchar>(p >> 24)});
  }
  if (!rgba_.empty()) image_ = std::make_unique<Fl_RGB_Image>(rgba_.data(), pixels_.width, pixels_.height, 4);
}

}  // namespace rt::host
