// Start-up: the fonts' small configuration looks exactly like the full one
// and gives way to it when it must; the user's Xft resources apply; a
// hostile Xft.dpi, the process limit and a system without fonts are met
// with a window or with one line that names the program.
#include <gtest/gtest.h>
// After gtest, whose names Xlib's macros would take.
#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/orvel.h"
#include "display.h"
#include "other_user.h"
#include "plan_facts.h"
#include "session.h"
#include "tempdir.h"

using namespace xtest;

namespace {

// Sets the display's resources (the RESOURCE_MANAGER property) for the life
// of the object; programs and connections opened meanwhile read them.
class Resources {
 public:
  explicit Resources(const std::string& text) { Set(text); }
  ~Resources() { Set("Xft.dpi:\t96\n"); }

 private:
  static void Set(const std::string& text) {
    Display* d = VirtualDisplay::Get().display();
    XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "RESOURCE_MANAGER", False), XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
    XSync(d, False);
  }
};

// Sets or clears an environment variable of this process for the life of the object.
class Environment {
 public:
  Environment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~Environment() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A fresh connection to the test display, which reads the resources as they
// are now. It stays open until the test process ends: Xft, after drawing on
// a connection that was closed, gave a later one at the same address stale
// state (other resources, and replies it could not parse).
Display* FreshConnection() {
  static auto* const open = new std::vector<Display*>;  // never destroyed: reachable to the leak checker
  return open->emplace_back(XOpenDisplay(DisplayString(VirtualDisplay::Get().display())));
}

using Pixels = std::vector<unsigned long>;

// A line of text as the forms draw it: through Xft's match, in the current
// font configuration, black on the face colour.
Pixels Render(Display* d, const char* family, int pixelSize, bool bold) {
  const int screen = DefaultScreen(d), width = 260, height = 24;
  FcPattern* pattern = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, family, FC_PIXEL_SIZE, FcTypeDouble,
                                      static_cast<double>(pixelSize), FC_WEIGHT, FcTypeInteger,
                                      bold ? FC_WEIGHT_BOLD : FC_WEIGHT_MEDIUM, nullptr);
  FcResult result;
  FcPattern* match = XftFontMatch(d, screen, pattern, &result);
  FcPatternDestroy(pattern);
  XftFont* font = match ? XftFontOpenPattern(d, match) : nullptr;
  if (!font) return {};
  const Pixmap pixmap = XCreatePixmap(d, RootWindow(d, screen), width, height, DefaultDepth(d, screen));
  XftDraw* draw = XftDrawCreate(d, pixmap, DefaultVisual(d, screen), DefaultColormap(d, screen));
  XftColor face, black;
  const XRenderColor faceValue{0xF0F0, 0xF0F0, 0xF0F0, 0xFFFF}, blackValue{0, 0, 0, 0xFFFF};
  XftColorAllocValue(d, DefaultVisual(d, screen), DefaultColormap(d, screen), &faceValue, &face);
  XftColorAllocValue(d, DefaultVisual(d, screen), DefaultColormap(d, screen), &blackValue, &black);
  XftDrawRect(draw, &face, 0, 0, width, height);
  static const char text[] = "This archive was downloaded from :";
  XftDrawStringUtf8(draw, &black, font, 2, 2 + font->ascent, reinterpret_cast<const FcChar8*>(text),
                    sizeof text - 1);
  XImage* image = XGetImage(d, pixmap, 0, 0, width, height, AllPlanes, ZPixmap);
  Pixels pixels;
  for (int y = 0; image && y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(XGetPixel(image, x, y));
  if (image) XDestroyImage(image);
  XftDrawDestroy(draw);
  XFreePixmap(d, pixmap);
  XftFontClose(d, font);
  return pixels;
}

bool Coloured(const Pixels& pixels) {
  for (unsigned long p : pixels)
    if ((p >> 16 & 0xFF) != (p & 0xFF)) return true;
  return false;
}

// What text looks like: anti-aliased in greys, in black and the face colour
// alone, or with colour fringes.
enum class Look { Greys, TwoShades, Coloured };
bool HasLook(const Pixels& pixels, Look look) {
  const std::size_t shades = std::set<unsigned long>(pixels.begin(), pixels.end()).size();
  switch (look) {
    case Look::Greys: return shades > 2 && !Coloured(pixels);
    case Look::TwoShades: return shades == 2;
    case Look::Coloured: return Coloured(pixels);
  }
  return false;
}

// Rendering resources, how text looks with them, and the resources whose
// text must differ from it.
struct Rendering {
  const char* name;
  const char* resources;
  Look look;
  const char* differsFrom;  // null: none
};
const Rendering kRenderings[] = {
    {"None", "", Look::Greys, nullptr},
    {"NoAntialias", "Xft.antialias:\t0\n", Look::TwoShades, ""},
    {"SubPixels", "Xft.rgba:\trgb\n", Look::Coloured, ""},
    {"SubPixelsUnfiltered", "Xft.rgba:\trgb\nXft.lcdfilter:\tlcdnone\n", Look::Coloured, "Xft.rgba:\trgb\n"},
    {"NoHinting", "Xft.hinting:\tfalse\n", Look::Greys, ""},
    {"HintStyleNone", "Xft.hintstyle:\thintnone\n", Look::Greys, ""},
    {"HintStyleFull", "Xft.hintstyle:\thintfull\n", Look::Greys, ""},
};

// No fontconfig setting of the user's own: HOME and XDG_CONFIG_HOME in an empty folder.
struct PlainUser {
  TempDir home;
  Environment homeVariable{"HOME", home.path().c_str()};
  Environment xdg{"XDG_CONFIG_HOME", nullptr};
  Environment file{"FONTCONFIG_FILE", nullptr};
};

class FontConfigurations : public testing::TestWithParam<Rendering> {
 protected:
  void TearDown() override {
    // Later tests in this process see the program's own configuration again.
    rt::host::ConfigureFonts(FreshConnection(), rt::host::kLiberationFolder);
  }
};

// The default font in the small configuration, with the given resources.
Pixels SmallConfigurationText(const std::string& resources) {
  const Resources set(resources);
  Display* d = FreshConnection();
  if (rt::host::ConfigureFonts(d, rt::host::kLiberationFolder) != rt::host::FontConfiguration::Small) return {};
  return Render(d, "Liberation Sans", 11, false);
}

TEST_P(FontConfigurations, TheSmallOneDrawsAsTheFullOneAndTheResourcesApply) {
  PlainUser user;
  TempDir noFonts;
  const Rendering& rendering = GetParam();
  const Pixels text = SmallConfigurationText(rendering.resources);
  ASSERT_FALSE(text.empty());
  EXPECT_TRUE(HasLook(text, rendering.look));
  if (rendering.differsFrom) {
    EXPECT_TRUE(text != SmallConfigurationText(rendering.differsFrom));
  }

  const Resources resources(rendering.resources);
  struct Face {
    const char* family;
    int size;
    bool bold;
  };
  for (const Face& face : {Face{"Liberation Sans", 11, false}, Face{"Arial", 11, false},
                           Face{"Liberation Sans", 16, false}, Face{"Liberation Sans", 11, true}}) {
    SCOPED_TRACE(std::string(face.family) + " " + std::to_string(face.size) + (face.bold ? " bold" : ""));
    Display* small = FreshConnection();
    ASSERT_EQ(rt::host::ConfigureFonts(small, rt::host::kLiberationFolder), rt::host::FontConfiguration::Small);
    const Pixels fromSmall = Render(small, face.family, face.size, face.bold);
    // Liberation Sans is not where the small configuration looks.
    Display* full = FreshConnection();
    ASSERT_EQ(rt::host::ConfigureFonts(full, noFonts.path()), rt::host::FontConfiguration::Full);
    const Pixels fromFull = Render(full, face.family, face.size, face.bold);
    ASSERT_FALSE(fromSmall.empty());
    EXPECT_TRUE(fromSmall == fromFull);
  }
}

INSTANTIATE_TEST_SUITE_P(XftResources, FontConfigurations, testing::ValuesIn(kRenderings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FontConfiguration, TheUsersOwnSettingsBringInTheFullOne) {
  Display* d = FreshConnection();
  {
    PlainUser user;
    user.home.Write(".config/fontconfig/fonts.conf", "<fontconfig></fontconfig>\n");
    EXPECT_EQ(rt::host::ConfigureFonts(d, rt::host::kLiberationFolder), rt::host::FontConfiguration::Full);
  }
  {
    PlainUser user;
    user.home.Write(".fonts.conf", "<fontconfig></fontconfig>\n");
    EXPECT_EQ(rt::host::ConfigureFonts(d, rt::host::kLiberationFolder), rt::host::FontConfiguration::Full);
  }
  {
    PlainUser user;
    const Environment file("FONTCONFIG_FILE", "/etc/fonts/fonts.conf");
    EXPECT_EQ(rt::host::ConfigureFonts(d, rt::host::kLiberationFolder), rt::host::FontConfiguration::Full);
  }
  PlainUser user;
  EXPECT_EQ(rt::host::ConfigureFonts(d, rt::host::kLiberationFolder), rt::host::FontConfiguration::Small);
}

// The file fontconfig's current configuration picks for a family.
std::string FileFor(const char* family) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcChar8* file = nullptr;
  const std::string found =
      match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch ? reinterpret_cast<char*>(file) : "";
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return std::filesystem::path(found).filename().string();
}

// The fonts of the system's folders in the current configuration: none in the small one.
int SystemFonts() {
  const FcFontSet* fonts = FcConfigGetFonts(FcConfigGetCurrent(), FcSetSystem);
  return fonts ? fonts->nfont : 0;
}

TEST(FontConfiguration, AFamilyTheSmallOneLacksBringsInTheFullOne) {
  PlainUser user;
  ASSERT_EQ(rt::host::ConfigureFonts(FreshConnection(), rt::host::kLiberationFolder),
            rt::host::FontConfiguration::Small);
  EXPECT_EQ(SystemFonts(), 0);
  EXPECT_EQ(FileFor("Arial"), "LiberationSans-Regular.ttf");
  const rt::FontDesign other{.name = "DejaVu Sans", .size = 8};
  rt::host::FontFor(&other, 96);
  EXPECT_GT(SystemFonts(), 0);
  EXPECT_EQ(FileFor("Arial"), "LiberationSans-Regular.ttf");
}

// The notice window's Label1 on the screen, with the given resources.
Pixels Label1(const std::string& resources) {
  const Resources set(resources);
  Program program(PELLORN_BINARY);
  const Window notice = WaitWindow(program.pid(), kNotice);
  if (!notice) return {};
  auto controls = Controls(notice);
  const Rect r = controls["Label1"].rect;
  const Rect area{r.x, r.y - controls["About(1)"].rect.y, r.w, r.h};  // below the menu bar
  if (!WaitFor([&] { return InkPixels(notice, area, PixelAt(notice, 2, area.y)) > 50; })) return {};
  Display* d = VirtualDisplay::Get().display();
  XImage* image = XGetImage(d, notice, area.x, area.y, area.w, area.h, AllPlanes, ZPixmap);
  Pixels pixels;
  for (int y = 0; image && y < area.h; ++y)
    for (int x = 0; x < area.w; ++x) pixels.push_back(XGetPixel(image, x, y));
  if (image) XDestroyImage(image);
  return pixels;
}

TEST(XftResources, ApplyToTheNoticeWindow) {
  for (const Rendering& rendering : kRenderings) {
    SCOPED_TRACE(rendering.name);
    const Pixels text = Label1(rendering.resources);
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(HasLook(text, rendering.look));
    if (rendering.differsFrom) {
      EXPECT_TRUE(text != Label1(rendering.differsFrom));
    }
  }
}

TEST(XftDpi, IsANumberFrom24To960) {
  const struct {
    const char* text;
    std::optional<int> dpi;
  } cases[] = {
      {"96", 96},        {"144", 144},    {" 120", 120},         {"96.4", 96},          {"143.5", 144},
      {"24", 24},        {"960", 960},    {"23", std::nullopt},  {"961", std::nullopt}, {"-96", std::nullopt},
      {"1e308", std::nullopt},  {"-1e308", std::nullopt},  {"inf", std::nullopt},  {"-inf", std::nullopt},
      {"nan", std::nullopt},    {"", std::nullopt},        {"dpi", std::nullopt},  {nullptr, std::nullopt},
      {"1e-308", std::nullopt}, {"9223372036854775808", std::nullopt},
      {"23.4", std::nullopt},   {"23.5", 24},              {"960.4", 960},         {"960.5", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rt::host::DpiFromResource(c.text), c.dpi) << (c.text ? c.text : "(none)");
}

TEST(XftDpi, AHostileOneLeavesTheWindowAt96Dpi) {
  for (const char* hostile : {"1e308", "nan", "-inf"}) {
    SCOPED_TRACE(hostile);
    const Resources resources(std::string("Xft.dpi:\t") + hostile + "\n");
    Program program(PELLORN_BINARY);
    const Window notice = WaitWindow(program.pid(), kNotice);
    ASSERT_NE(notice, 0u);
    const rt::FormLayout plan = rt::LayoutAt(testfacts::DesignOf<Orvel>(), 96, false);
    EXPECT_EQ(Geometry(notice).w, plan.clientWidth);
    EXPECT_EQ(Geometry(notice).h, plan.clientHeight + plan.menuBand);
  }
}

// A run of the program to its end or to `patience`: its exit status (nullopt
// when it was still running and got killed) and what it wrote to stderr.
// `before` runs in the child, just before exec.
struct Ending {
  std::optional<int> status;
  std::string stderrText;
  pid_t pid = -1;
};
Ending RunProgram(const std::string& program, const std::vector<std::string>& env, void (*before)(),
                  const std::function<void(pid_t)>& whileRunning) {
  VirtualDisplay::Get();  // and DISPLAY names it
  int err[2];
  if (pipe2(err, O_CLOEXEC) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(err[1], STDERR_FILENO);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    if (before) before();
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(err[1]);
  Ending ending;
  ending.pid = pid;
  if (whileRunning) whileRunning(pid);
  int status = 0;
  const bool ended = WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; });
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  } else {
    ending.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  char buffer[4096];
  for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) ending.stderrText.append(buffer, n);
  close(err[0]);
  return ending;
}

TEST(Startup, AtTheProcessLimitShowsTheWindow) {
  // Root is not held to the limit, so the program runs as nobody there, from
  // a copy nobody can reach.
  std::optional<other_user::ReachableCopy> copy;
  if (geteuid() == 0) {
    copy.emplace(PELLORN_BINARY);
    if (copy->path().empty()) GTEST_SKIP() << "the program cannot run as another user: " << copy->whyNot();
  }
  // Leak checking at the end, in the sanitized build, needs a thread of its own.
  const Ending ending = RunProgram(
      copy ? copy->path() : PELLORN_BINARY, {"LSAN_OPTIONS=detect_leaks=0"},
      [] {
        if (geteuid() == 0 && !other_user::BecomeNobody()) _exit(126);
        const rlimit none{0, 0};
        setrlimit(RLIMIT_NPROC, &none);
      },
      [](pid_t pid) {
        const Window notice = WaitWindow(pid, kNotice);
        EXPECT_NE(notice, 0u);
        if (notice) CloseWindow(notice);
      });
  EXPECT_EQ(ending.status, std::optional<int>(0));
  EXPECT_EQ(ending.stderrText, "");
}

// Started with standard input, output and error closed, the X connection
// would take one of their numbers, and the next line for standard error
// (here fontconfig's about the locale's language) would go into the X
// protocol. They are on /dev/null before anything opens.
TEST(Startup, WithItsStandardDescriptorsClosedPutsThemOnDevNull) {
  const Ending ending = RunProgram(
      PELLORN_BINARY, {"LC_ALL=C@x"},
      [] {
        for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) close(descriptor);
      },
      [](pid_t pid) {
        const Window notice = WaitWindow(pid, kNotice);
        ASSERT_NE(notice, 0u);
        for (const int descriptor : {0, 1, 2}) {
          const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(descriptor);
          char target[256] = {};
          EXPECT_GT(readlink(link.c_str(), target, sizeof target - 1), 0) << descriptor;
          EXPECT_STREQ(target, "/dev/null") << descriptor;
        }
        CloseWindow(notice);
      });
  EXPECT_EQ(ending.status, std::optional<int>(0));
}

// A display's name that the server cannot serve: any screen it does not
// have, however the number is written, is refused in one line before the
// toolkit opens the display; the name is shown printable and cut short.
struct BadDisplay {
  std::string name;
  std::string suffix;  // after the test display's name
  std::string shown;   // in the line, after the test display's name
};

void PrintTo(const BadDisplay& bad, std::ostream* out) { *out << bad.name; }

class BadDisplayName : public testing::TestWithParam<BadDisplay> {};

TEST_P(BadDisplayName, IsRefusedInOneLine) {
  VirtualDisplay::Get();
  const std::string display = std::getenv("DISPLAY");
  const Ending ending = RunProgram(PELLORN_BINARY, {"DISPLAY=" + display + GetParam().suffix}, nullptr, nullptr);
  EXPECT_EQ(ending.status, std::optional<int>(1));
  EXPECT_EQ(ending.stderrText, "Pellorn: cannot open the X display \"" + display + GetParam().shown +
                                   "\"; set DISPLAY to a running X server.\n");
}

const std::string kLongName(100000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Screens, BadDisplayName,
    testing::Values(BadDisplay{"MinusOne", ".-1", ".-1"}, BadDisplay{"MinusTwo", ".-2", ".-2"},
                    BadDisplay{"TwoToThe32MinusOne", ".4294967295", ".4294967295"},
                    BadDisplay{"TwoToThe32", ".4294967296", ".4294967296"},
                    BadDisplay{"OneTooMany", ".1", ".1"}, BadDisplay{"Ninety-nine", ".99", ".99"},
                    BadDisplay{"Signed", ".+0", ".+0"}, BadDisplay{"Empty", ".", "."},
                    BadDisplay{"RightToLeftOverride", ".0\xE2\x80\xAE" "1", ".0\\u202e1"},
                    BadDisplay{"Escape", ".0\x1B]0;x\x07", ".0\\x1b]0;x\\x07"}),
    [](const auto& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

// A name of 100 000 characters is shown as its first 200, not as one line of them all.
TEST(BadDisplayName, TooLongIsCutShort) {
  const Ending ending = RunProgram(PELLORN_BINARY, {"DISPLAY=:" + kLongName}, nullptr, nullptr);
  EXPECT_EQ(ending.status, std::optional<int>(1));
  EXPECT_EQ(ending.stderrText, "Pellorn: cannot open the X display \":" + kLongName.substr(0, 199) +
                                   "...\"; set DISPLAY to a running X server.\n");
}

TEST(Startup, WithoutAnyFontSaysSoInOneLine) {
  TempDir folder;
  const std::string noFonts =
      folder.Write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n").string();
  const Ending ending = RunProgram(PELLORN_BINARY, {"FONTCONFIG_FILE=" + noFonts}, nullptr, nullptr);
  EXPECT_EQ(ending.status, std::optional<int>(1));
  EXPECT_EQ(ending.stderrText, "Pellorn: unable to find fonts; check the fontconfig configuration.\n");
}

}  // namespace
