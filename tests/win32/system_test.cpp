// What the system does to the windows: a minimize, a launcher's show state,
// DPI changes, settings and fonts, and what older Windows lack, through the
// Windows layer on the stand-in Win32.
#include "session.h"

namespace {

using System = Win32Session;

// GetClientRect sets left and top to zero, so the right and bottom of the result are the client
// width and height that the tests compare with a plan.
RECT ClientSize(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  return client;
}

// Both checks are needed. Windows still counts a minimized window as visible, so the second alone
// would pass with nothing restored, and the first alone would pass for a window that was hidden.
TEST_F(System, AMinimizedWindowWithoutATaskbarButtonComesBack) {
  Start();
  standin::Minimize(Notice());
  Running().Resume();
  EXPECT_FALSE(IsIconic(Notice()));
  EXPECT_TRUE(IsWindowVisible(Notice()));
  OpenAbout();
  standin::Minimize(About());
  Running().Resume();
  EXPECT_FALSE(IsIconic(About()));
  EXPECT_TRUE(IsWindowVisible(About()));
}

TEST_F(System, ALaunchersShowStateIsUndoneForTheFirstWindow) {
  for (const int state : {SW_SHOWMINNOACTIVE, SW_SHOWMINIMIZED, SW_MINIMIZE, SW_HIDE, SW_SHOWMAXIMIZED}) {
    SCOPED_TRACE(state);
    // The fixture's SetUp has already run once before the body, and its TearDown runs once more
    // after it. Each pass makes its own pair, so both must bear being called twice in a row.
    SetUp();
    standin::Settings().startupShow = state;
    Start();
    const rt::FormLayout plan = rt::LayoutAt(DesignOf(rt::Instance<Orvel>()), rt::kDefaultDpi, false);
    // The launcher states fail in different ways: SW_HIDE would break this check, the minimized
    // states the next, and SW_SHOWMAXIMIZED only IsZoomed and the client size.
    EXPECT_TRUE(IsWindowVisible(Notice()));
    EXPECT_FALSE(IsIconic(Notice()));
    EXPECT_FALSE(IsZoomed(Notice()));
    EXPECT_EQ(ClientSize(Notice()).right, plan.clientWidth);
    EXPECT_EQ(ClientSize(Notice()).bottom, plan.clientHeight);
    EXPECT_EQ(GetFocus(), Control(rt::Instance<Orvel>(), "Command1")) << "OK has the focus, as at any start";
    TearDown();
  }
}

TEST_F(System, TheClientAreaIsThePlansAtEveryDpiOfTheWindow) {
  struct Case {
    standin::Version version;
    DPI_AWARENESS_CONTEXT awareness;
    int systemDpi, monitorDpi;
  };
  // The first two rows cross the DPIs in both directions, so a layout that stays at the system DPI
  // fails whether it comes out too small or too large.
  const Case cases[] = {
      {standin::Version::Windows10v1703, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, 96, 144},
      {standin::Version::Windows10v1703, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, 144, 96},
      {standin::Version::Windows10v1607, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE, 96, 120},
      {standin::Version::Windows81, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE, 96, 144},
      {standin::Version::Windows7, DPI_AWARENESS_CONTEXT_SYSTEM_AWARE, 120, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.version) << " at " << c.monitorDpi);
    SetUp();
    standin::Settings().version = c.version;
    standin::Settings().awareness = c.awareness;
    standin::Settings().systemDpi = c.systemDpi;
    standin::Settings().monitorDpi = c.monitorDpi;
    Start();
    // Windows 7 has no DPI per monitor, so the system's applies there. The first row expects the
    // plan at 144, though its system DPI is 96.
    const int dpi = c.version == standin::Version::Windows7 ? c.systemDpi : c.monitorDpi;
    const rt::FormLayout plan = rt::LayoutAt(DesignOf(rt::Instance<Orvel>()), dpi, false);
    EXPECT_EQ(ClientSize(Notice()).right, plan.clientWidth);
    EXPECT_EQ(ClientSize(Notice()).bottom, plan.clientHeight);
    TearDown();
  }
}

TEST_F(System, PerMonitorV2ADpiChangeKeepsTheClientAreaExactAtTheSuggestedCorner) {
  Start();
  OpenAbout();
  for (HWND window : {About(), Notice()}) {
    // The cast gives the conditional a common type: neither form class converts to the other, but
    // both convert to rt::Form&.
    rt::Form& form = window == About() ? static_cast<rt::Form&>(rt::Instance<frmAbout>()) : rt::Instance<Orvel>();
    // Taken before the move, so the place read afterwards is that of the same child window.
    const HWND labelWindow = Control(form, "Label1");
    RECT before;
    GetWindowRect(window, &before);
    standin::MoveToDpi(window, 144);
    Running().Resume();
    const rt::FormLayout plan = rt::LayoutAt(DesignOf(form), 144, false);
    EXPECT_EQ(ClientSize(window).right, plan.clientWidth);
    EXPECT_EQ(ClientSize(window).bottom, plan.clientHeight);
    RECT after;
    GetWindowRect(window, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    // The size the window gave WM_GETDPISCALEDSIZE is the one suggested.
    const RECT suggested = standin::LastDpiSuggestion();
    EXPECT_EQ(suggested.right - suggested.left, after.right - after.left);
    EXPECT_EQ(suggested.bottom - suggested.top, after.bottom - after.top);
    const RECT label = standin::PlaceOf(labelWindow);
    // ControlSlot turns the control's name into its index in the plan's arrays.
    const rt::PixelRect& r = plan.controls[form.ControlSlot("Label1")];
    EXPECT_EQ(label.left, r.x);
    EXPECT_EQ(label.bottom - label.top, r.h);
  }
}

// Under per-monitor v1 the suggested rectangle scales the frame too, which
// v1 does not scale: the window keeps its corner and the plan's frame.
TEST_F(System, PerMonitorV1ADpiChangeKeepsTheSuggestedCornerAndThePlansFrame) {
  // Per-monitor v2 awareness came with Windows 10 version 1703, so 1607 can offer only v1.
  standin::Settings().version = standin::Version::Windows10v1607;
  standin::Settings().awareness = DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE;
  Start();
  OpenAbout();
  RECT before;
  GetWindowRect(About(), &before);
  standin::MoveToDpi(About(), 192);
  Running().Resume();
  const rt::FormLayout plan = rt::LayoutAt(DesignOf(rt::Instance<frmAbout>()), 192, false);
  // Taking the suggested size whole would fail here. With an 8 pixel border and a start at 96, a
  // client width C is suggested as 2C + 32, and the unscaled border takes 16, which leaves 2C + 16
  // instead of 2C.
  EXPECT_EQ(ClientSize(About()).right, plan.clientWidth);
  EXPECT_EQ(ClientSize(About()).bottom, plan.clientHeight);
  RECT after;
  GetWindowRect(About(), &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
}

TEST_F(System, ASettingThatChangesThePlanLaysTheWindowOutAgainWithNoObjectLeft) {
  Start();
  // Counted once the window is up, so the equal count at the end shows that the new layout
  // released as many GDI objects as it made.
  const int gdi = standin::LiveGdiObjects();
  standin::Settings().systemDpi = 96;
  standin::Settings().messageFont = u"Tahoma";
  // With the record emptied here, any text found for the label below was painted after the
  // broadcast.
  standin::ClearPaintings();
  standin::BroadcastSettingChange(SPI_SETNONCLIENTMETRICS);
  Running().Resume();
  EXPECT_TRUE(LastText(Control(rt::Instance<Orvel>(), "Label1"))) << "not painted again";
  EXPECT_EQ(standin::LiveGdiObjects(), gdi);
  const rt::FormLayout plan = rt::LayoutAt(DesignOf(rt::Instance<Orvel>()), rt::kDefaultDpi, false);
  EXPECT_EQ(ClientSize(Notice()).right, plan.clientWidth);
  EXPECT_EQ(ClientSize(Notice()).bottom, plan.clientHeight);
}

TEST_F(System, LabelsUseTheSystemsMessageFontAtThePlansSize) {
  Start();
  Orvel& notice = rt::Instance<Orvel>();
  const rt::FormLayout plan = rt::LayoutAt(DesignOf(notice), rt::kDefaultDpi, false);
  const HWND label = Control(notice, "Label1");
  const LOGFONTW font = standin::LogFontOf(standin::FontOf(label));
  EXPECT_EQ(std::u16string(font.lfFaceName), u"Segoe UI") << "no live font of the message font's face";
  // A negative lfHeight asks for the character height, a positive one for the cell height with its
  // internal leading. A plan of 12 pixels must give -12.
  EXPECT_EQ(font.lfHeight, -plan.fontPixels[notice.ControlSlot("Label1")]) << "the em, not the cell";
  const LOGFONTW own = standin::LogFontOf(standin::FontOf(Control(notice, "by")));
  EXPECT_EQ(std::u16string(own.lfFaceName), u"Arial") << "the design's own font";
  EXPECT_EQ(own.lfWeight, 400);
}

TEST_F(System, AboutsStoredPositionIsMovedIntoTheWorkArea) {
  // The work area ends 40 pixels above the monitor's bottom edge, so a dialog fitted only to the
  // monitor could still fail the last check.
  standin::Settings().monitor = {0, 0, 640, 480};
  standin::Settings().work = {0, 0, 640, 440};
  Start();
  OpenAbout();
  RECT frame;
  GetWindowRect(About(), &frame);
  EXPECT_GE(frame.left, 0);
  EXPECT_GE(frame.top, 0);
  EXPECT_LE(frame.right, 640);
  EXPECT_LE(frame.bottom, 440);
}

// The documented order of what a show causes: the window's place changes
// with it shown (WM_WINDOWPOSCHANGED; SW_SHOWNORMAL sends no WM_SHOWWINDOW),
// then it is activated, and the activation puts the focus on a control.
TEST_F(System, TheFirstShowComesBeforeTheActivationAndTheFocus) {
  Start();
  std::vector<UINT> seen;
  for (const auto& m : standin::Messages())
    if (m.window == Notice() && (m.message == WM_WINDOWPOSCHANGED || m.message == WM_ACTIVATE))
      seen.push_back(m.message);
  const auto activated = std::find(seen.begin(), seen.end(), static_cast<UINT>(WM_ACTIVATE));
  // These two assertions guard activated[-1], which would be out of range if no activation was
  // recorded or if it came first.
  ASSERT_NE(activated, seen.end());
  ASSERT_NE(activated, seen.begin());
  // Only two kinds of message were kept, so this is the nearest of them before the first
  // activation; others may lie between. For changed, changed, activate it reads the second entry.
  EXPECT_EQ(activated[-1], static_cast<UINT>(WM_WINDOWPOSCHANGED));
  EXPECT_TRUE(IsWindowVisible(Notice()));
  EXPECT_EQ(GetFocus(), Control(rt::Instance<Orvel>(), "Command1"));
}

}  // namespace
