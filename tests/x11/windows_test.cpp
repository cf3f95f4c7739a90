// The two windows on a real X server, driven by real input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "about/frmabout.h"
#include "app/identity.h"
#include "app/orvel.h"
#include "plan_facts.h"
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

// Every control the window publishes, as a loaded form of `design` shows
// it: its caption, its visibility and, but for the menus, the plan's place.
void ExpectShownAsDesigned(Window w, const rt::FormDesign& design, int dpi = 96) {
  auto controls = Controls(w);
  EXPECT_EQ(controls.size(), design.controls.size());
  const rt::FormLayout plan = rt::LayoutAt(design, dpi, false);
  for (std::size_t i = 0; i < design.controls.size(); ++i) {
    const std::string name = testfacts::SlotName(design, i);
    SCOPED_TRACE(name);
    ASSERT_EQ(controls.count(name), 1u) << "not published";
    EXPECT_EQ(controls[name].caption, rt::ToUtf8(testfacts::ShownCaption(design, i)));
    EXPECT_EQ(controls[name].visible, design.controls[i].visible);
    const rt::PixelRect r = plan.controls[i];
    if (design.controls[i].kind != rt::ControlKind::Menu) {
      EXPECT_EQ(controls[name].rect, (Rect{r.x, r.y, r.w, r.h}));
    }
  }
}

TEST(NoticeWindow, ShowsItsTextsInTheirFrameAndNeverTheCredit) {
  Session s;
  ASSERT_NE(s.notice, 0u);
  const rt::FormDesign& design = testfacts::DesignOf<Orvel>();
  // Labels inside the frame are placed from the frame's corner.
  ExpectShownAsDesigned(s.notice, design);

  // What is on the screen: text where the labels are, nothing where a hidden one would be.
  auto controls = Controls(s.notice);
  const unsigned long face = PixelAt(s.notice, 2, s.menuHeight + 2);
  auto onScreen = [&](const Rect& r) { return Rect{r.x, r.y + s.menuHeight, r.w, r.h}; };
  for (std::size_t i = 0; i < design.controls.size(); ++i) {
    const rt::ControlDesign& c = design.controls[i];
    if (c.kind != rt::ControlKind::Label) continue;
    const int ink = InkPixels(s.notice, onScreen(controls[testfacts::SlotName(design, i)].rect), face);
    if (c.visible) {
      EXPECT_GT(ink, 50) << c.name;
    } else {
      EXPECT_EQ(ink, 0) << c.name;
    }
  }
}

TEST(NoticeWindow, PublishesItsControlsBeforeItIsFirstMapped) {
  Program program(PELLORN_BINARY);
  std::vector<Window> found;
  ASSERT_TRUE(WaitFor([&] { return !(found = FindWindows(program.pid(), kNotice)).empty(); }));
  ASSERT_EQ(found.size(), 1u);
  // Read at once, with no time for the program to catch up.
  const auto controls = Controls(found[0]);
  EXPECT_EQ(controls.size(), testfacts::DesignOf<Orvel>().controls.size());
  EXPECT_EQ(controls.at("Label2").caption, rt::ToUtf8(rt::Text(app::kSiteAddress)));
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
  ExpectShownAsDesigned(about, testfacts::DesignOf<frmAbout>());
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
  const Control entry = Controls(s.notice)["About(1)"];
  Click(s.notice, entry.rect.x + entry.rect.w / 2, s.menuHeight / 2);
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

class DpiGeometry : public testing::TestWithParam<int> {};

// The notice window is its client area and the menu band above it; About is
// its client area at its stored position (rt::LayoutAt).
TEST_P(DpiGeometry, ClientAreasFollowTheDpi) {
  const int dpi = GetParam();
  Session s(dpi);
  ASSERT_NE(s.notice, 0u);
  const rt::FormLayout noticePlan = rt::LayoutAt(testfacts::DesignOf<Orvel>(), dpi, false);
  const Rect notice = Geometry(s.notice);
  EXPECT_EQ(notice.w, noticePlan.clientWidth);
  EXPECT_EQ(notice.h, noticePlan.clientHeight + noticePlan.menuBand);
  EXPECT_EQ(s.menuHeight, noticePlan.menuBand);
  const Window about = s.OpenAbout();
  ASSERT_NE(about, 0u);
  const rt::FormLayout aboutPlan = rt::LayoutAt(testfacts::DesignOf<frmAbout>(), dpi, false);
  EXPECT_EQ(Geometry(about),
            (Rect{aboutPlan.origin.x, aboutPlan.origin.y, aboutPlan.clientWidth, aboutPlan.clientHeight}));
  ExpectShownAsDesigned(about, testfacts::DesignOf<frmAbout>(), dpi);
}

INSTANTIATE_TEST_SUITE_P(At96And144, DpiGeometry, testing::Values(96, 144),
                         [](const auto& info) { return "Dpi" + std::to_string(info.param); });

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
