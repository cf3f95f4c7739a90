// The two windows on a real X server, driven by real input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "about/frmabout.h"
#include "app/identity.h"
#include "app/orvel.h"
#include "rt/layout.h"
#include "session.h"

using namespace xtest;

namespace {

// Where the core's layout puts a control at `dpi`, from the client area's
// corner: what the window must publish and draw.
template <class F>
Rect Planned(const std::string& name, int dpi = 96) {
  const rt::Form& form = rt::Instance<F>();
  const rt::PixelRect r = rt::LayoutAt(form.Design(), dpi, false).controls.at(form.ControlSlot(name));
  return {r.x, r.y, r.w, r.h};
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(NoticeWindow, ShowsItsTextsInTheirFrameAndNeverTheCredit) {
  Session s;
  ASSERT_NE(s.notice, 0u);
  auto controls = Controls(s.notice);
  EXPECT_EQ(controls["Frame1"].caption, "Info");
  EXPECT_EQ(controls["Label1"].caption, "This archive was downloaded from :");
  EXPECT_EQ(controls["Label2"].caption, rt::ToUtf8(app::SiteAddress()));
  EXPECT_EQ(controls["Command1"].caption, "OK");
  EXPECT_EQ(controls["About(1)"].caption, "About");
  EXPECT_EQ(controls["by"].caption, "By Kestrimo");
  EXPECT_FALSE(controls["by"].visible);

  // Labels inside the frame are placed from the frame's corner.
  for (const char* name : {"Frame1", "Label1", "Label2", "Command1"})
    EXPECT_EQ(controls[name].rect, Planned<Orvel>(name)) << name;

  // What is on the screen: text where the labels are, nothing where the credit would be.
  const unsigned long face = PixelAt(s.notice, 2, s.menuHeight + 2);
  auto onScreen = [&](const Rect& r) { return Rect{r.x, r.y + s.menuHeight, r.w, r.h}; };
  EXPECT_GT(InkPixels(s.notice, onScreen(controls["Label1"].rect), face), 50);
  EXPECT_GT(InkPixels(s.notice, onScreen(controls["Label2"].rect), face), 50);
  EXPECT_EQ(InkPixels(s.notice, onScreen(controls["by"].rect), face), 0);
}

TEST(NoticeWindow, PublishesItsControlsBeforeItIsFirstMapped) {
  Program program(PELLORN_BINARY);
  std::vector<Window> found;
  ASSERT_TRUE(WaitFor([&] { return !(found = FindWindows(program.pid(), kNotice)).empty(); }));
  ASSERT_EQ(found.size(), 1u);
  // Read at once, with no time for the program to catch up.
  const auto controls = Controls(found[0]);
  EXPECT_EQ(controls.size(), 6u);
  EXPECT_EQ(controls.at("Label2").caption, rt::ToUtf8(app::SiteAddress()));
}

TEST(NoticeWindow, HasNoTaskbarButtonAndNoBorder) {
  Session s;
  const auto state = AtomsProperty(s.notice, "_NET_WM_STATE");
  EXPECT_TRUE(Contains(state, "_NET_WM_STATE_SKIP_TASKBAR"));
  EXPECT_TRUE(Contains(state, "_NET_WM_STATE_SKIP_PAGER"));
  EXPECT_FALSE(Contains(state, "_NET_WM_STATE_MODAL"));
  EXPECT_EQ(StringProperty(s.notice, "WM_NAME"), kNotice);
  const std::string motif = StringProperty(s.notice, "_MOTIF_WM_HINTS");
  ASSERT_GE(motif.size(), 3 * sizeof(long));
  EXPECT_EQ(reinterpret_cast<const long*>(motif.data())[2], 0) << "no decorations";
  EXPECT_FALSE(StringProperty(s.notice, "_NET_WM_ICON").empty());
  EXPECT_FALSE(StringProperty(s.notice, "WM_CLIENT_MACHINE").empty()) << "beside _NET_WM_PID";
}

// The notice window's OK as a run with `home` as HOME draws it, once it
// shows the focus (a dotted line along its top).
std::vector<unsigned long> FocusedOk(const std::string& home) {
  Program program(PELLORN_BINARY, {"HOME=" + home});
  const Window notice = WaitWindow(program.pid(), kNotice);
  if (!notice || !WaitFocus(notice)) return {};
  const auto controls = Controls(notice);
  Rect r = controls.at("Command1").rect;
  r.y -= controls.at("About(1)").rect.y;  // below the menu bar
  std::vector<unsigned long> pixels;
  WaitFor([&] {
    pixels = Pixels(notice, r);
    const long dots = std::count(pixels.begin(), pixels.begin() + r.w, 0x000000ul);
    return dots > 0 && dots < r.w;
  });
  return pixels;
}

// FLTK's preference files are not read: a user's option that would hide
// the focus leaves the OK button as it is drawn without it.
TEST(NoticeWindow, FltksPreferenceFilesAreNotRead) {
  const std::vector<unsigned long> plain = FocusedOk(std::getenv("HOME"));
  std::string home = (std::filesystem::temp_directory_path() / "pellorn-prefs-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(home.data()));
  std::filesystem::create_directories(home + "/.fltk/fltk.org");
  std::ofstream(home + "/.fltk/fltk.org/fltk.prefs")
      << "; FLTK preferences file format 1.0\n; vendor: fltk.org\n; application: fltk\n\n[.]\n\n[options]\n"
         "OptionVisibleFocus:0\n";
  const std::vector<unsigned long> withPreferences = FocusedOk(home);
  std::filesystem::remove_all(home);
  ASSERT_FALSE(plain.empty());
  EXPECT_TRUE(withPreferences == plain);
}

TEST(NoticeWindow, OkEndsTheProgramWithStatusZero) {
  Session s;
  ClickControl(s.notice, Controls(s.notice)["Command1"], s.menuHeight);
  EXPECT_EQ(s.program.WaitExit(), 0);
}

TEST(AboutDialog, OpensFromTheMenuWithCaptionAndTitleSetAtLoad) {
  Session s;
  const Window about = s.OpenAbout();
  ASSERT_NE(about, 0u);
  EXPECT_EQ(StringProperty(about, "_NET_WM_NAME"), kAbout);
  // ICCCM STRING is Latin-1; a name Latin-1 cannot hold goes as UTF8_STRING.
  const bool latin1 = rt::FitsLatin1(rt::FromUtf8(kAbout));
  EXPECT_EQ(StringProperty(about, "WM_NAME"), latin1 ? rt::ToLatin1(rt::FromUtf8(kAbout)) : kAbout);
  auto controls = Controls(about);
  EXPECT_EQ(controls["lblTitle"].caption, kTitle);
  EXPECT_EQ(controls["lblDescription"].caption, "This Companie Was ReCreat when I start cracking...");
  EXPECT_EQ(controls["lblDisclaimer"].caption, "Member :");
  EXPECT_EQ(controls["Label1"].caption, "Kestrimo and Drubwell");
  EXPECT_EQ(controls["picIcon"].rect, Planned<frmAbout>("picIcon")) << "sized to its 32 x 32 picture";
  EXPECT_EQ(controls["picIcon"].rect.w, 32);

  const auto state = AtomsProperty(about, "_NET_WM_STATE");
  EXPECT_TRUE(Contains(state, "_NET_WM_STATE_SKIP_TASKBAR"));
  EXPECT_TRUE(Contains(state, "_NET_WM_STATE_SKIP_PAGER"));
  EXPECT_TRUE(Contains(state, "_NET_WM_STATE_MODAL"));
  EXPECT_EQ(AtomsProperty(about, "_NET_WM_WINDOW_TYPE"), std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});
  EXPECT_EQ(WindowProperty(about, "WM_TRANSIENT_FOR"), s.notice);
}

class AboutCloses : public testing::TestWithParam<std::string> {};

TEST_P(AboutCloses, OnlyTheDialog) {
  Session s;
  const Window about = s.OpenAbout();
  ASSERT_NE(about, 0u);
  if (GetParam() == "click")
    ClickControl(about, Controls(about)["cmdOK"], 0);
  else
    Key(about, GetParam().c_str());
  EXPECT_TRUE(WaitGone(s.program.pid(), kAbout));
  EXPECT_TRUE(s.program.Running());
  EXPECT_EQ(FindWindows(s.program.pid(), kNotice).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EnterEscOrOk, AboutCloses, testing::Values("Return", "Escape", "click"));

TEST(AboutDialog, SecondOpeningIsLoadedAfreshAtTheSamePlace) {
  Session s;
  const Window first = s.OpenAbout();
  ASSERT_NE(first, 0u);
  const Rect firstAt = Geometry(first);
  const auto firstControls = StringProperty(first, "_PELLORN_CONTROLS");
  Key(first, "Return");
  ASSERT_TRUE(WaitGone(s.program.pid(), kAbout));

  const Window second = s.OpenAbout();
  ASSERT_NE(second, 0u);
  EXPECT_NE(second, first) << "unloading destroyed the first window";
  EXPECT_EQ(Geometry(second), firstAt);
  EXPECT_EQ(StringProperty(second, "_NET_WM_NAME"), kAbout);
  EXPECT_EQ(StringProperty(second, "_PELLORN_CONTROLS"), firstControls);
}

TEST(AboutDialog, NoticeWindowTakesNoInputWhileItIsOpen) {
  Session s;
  const Window about = s.OpenAbout();
  ASSERT_NE(about, 0u);
  ClickControl(s.notice, Controls(s.notice)["Command1"], s.menuHeight);
  Click(s.notice, 14, s.menuHeight / 2);
  EXPECT_TRUE(s.program.Running()) << "the notice window's OK reacted";
  EXPECT_EQ(FindWindows(s.program.pid(), kAbout).size(), 1u) << "the About menu reacted";

  // A key typed at the notice window goes to the modal dialog, as Windows hands
  // the activation of a disabled owner to its modal popup; Command1 never sees it.
  // It is typed at once, so it reaches the notice window before the program
  // can hand the focus on.
  XSetInputFocus(VirtualDisplay::Get().display(), s.notice, RevertToPointerRoot, CurrentTime);
  Type("Return");
  EXPECT_TRUE(s.program.Running()) << "the notice window's OK took the key";
  ASSERT_TRUE(WaitGone(s.program.pid(), kAbout));
  ClickControl(s.notice, Controls(s.notice)["Command1"], s.menuHeight);
  EXPECT_EQ(s.program.WaitExit(), 0);
}

struct GeometryCase {
  int dpi;
  Rect notice;  // the whole window: menu bar and client area
  Rect about;
};

class DpiGeometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(DpiGeometry, ClientAreasFollowTheDpi) {
  const GeometryCase& c = GetParam();
  Session s(c.dpi);
  ASSERT_NE(s.notice, 0u);
  const Rect notice = Geometry(s.notice);
  EXPECT_EQ(notice.w, c.notice.w);
  EXPECT_EQ(notice.h, c.notice.h);
  const Window about = s.OpenAbout();
  ASSERT_NE(about, 0u);
  EXPECT_EQ(Geometry(about), c.about);
}

// 4680 x 2430 twips and a 300-twip menu bar; 5730 x 3555 at (2340, 1935).
INSTANTIATE_TEST_SUITE_P(At96And144, DpiGeometry,
                         testing::Values(GeometryCase{96, {0, 0, 312, 162 + 20}, {156, 129, 382, 237}},
                                         GeometryCase{144, {0, 0, 468, 243 + 30}, {234, 194, 573, 356}}),
                         [](const auto& info) { return "Dpi" + std::to_string(info.param.dpi); });

// The fixed dialog may be moved and closed, never minimized, maximized or resized.
TEST(AboutDialog, CanOnlyBeMovedAndClosedAndSurvivesAForcedSize) {
  Session s;
  const Window about = s.OpenAbout();
  ASSERT_NE(about, 0u);
  const std::string motif = StringProperty(about, "_MOTIF_WM_HINTS");
  ASSERT_GE(motif.size(), 3 * sizeof(long));
  const long* hints = reinterpret_cast<const long*>(motif.data());
  EXPECT_EQ(hints[0], 0x3) << "functions and decorations given";
  EXPECT_EQ(hints[1], 0x4 | 0x20) << "move and close";
  EXPECT_EQ(hints[2], 0x2 | 0x8 | 0x10) << "border, title and window menu";
  const std::string size = StringProperty(about, "WM_NORMAL_HINTS");
  ASSERT_GE(size.size(), 9 * sizeof(long));
  const long* normal = reinterpret_cast<const long*>(size.data());
  EXPECT_EQ(normal[5], normal[7]) << "minimum width is the maximum";
  EXPECT_EQ(normal[6], normal[8]) << "minimum height is the maximum";

  // A window manager that forces another size anyway moves and cuts nothing.
  const auto before = StringProperty(about, "_PELLORN_CONTROLS");
  const Rect at = Geometry(about);
  XResizeWindow(VirtualDisplay::Get().display(), about, at.w + 60, at.h + 40);
  Settle();
  EXPECT_EQ(StringProperty(about, "_PELLORN_CONTROLS"), before);
  const Control ok = Controls(about)["cmdOK"];
  EXPECT_GT(InkPixels(about, {ok.rect.x + 4, ok.rect.y + 4, ok.rect.w - 8, ok.rect.h - 8},
                      PixelAt(about, ok.rect.x + 2, ok.rect.y + ok.rect.h / 2)),
            10)
      << "OK is still drawn";
  Key(about, "Return");
  EXPECT_TRUE(WaitGone(s.program.pid(), kAbout));
  EXPECT_TRUE(s.program.Running());
}

TEST(AboutDialog, TheIconFollowsTheDpi) {
  Session s(144);
  const Window about = s.OpenAbout();
  ASSERT_NE(about, 0u);
  const Rect icon = Controls(about)["picIcon"].rect;
  EXPECT_EQ(icon, Planned<frmAbout>("picIcon", 144));
  EXPECT_EQ(icon.w, 48);
  const unsigned long face = PixelAt(about, 2, 2);
  // Drawn over the whole box: ink in each quarter of it, none beyond it.
  const int half = icon.w / 2;
  for (const Rect& quarter : {Rect{icon.x, icon.y, half, half}, Rect{icon.x + half, icon.y, half, half},
                              Rect{icon.x, icon.y + half, half, half}, Rect{icon.x + half, icon.y + half, half, half}})
    EXPECT_GT(InkPixels(about, quarter, face), 50) << quarter.x << "," << quarter.y;
  EXPECT_EQ(InkPixels(about, {icon.x + icon.w, icon.y, 8, icon.h}, face), 0) << "nothing right of 48 pixels";
  const std::string wmIcon = StringProperty(about, "_NET_WM_ICON");
  ASSERT_GE(wmIcon.size(), 2 * sizeof(long));
  EXPECT_EQ(reinterpret_cast<const long*>(wmIcon.data())[0], 48);
  EXPECT_EQ(reinterpret_cast<const long*>(wmIcon.data())[1], 48);
}

}  // namespace
