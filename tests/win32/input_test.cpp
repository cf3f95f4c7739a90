// Keyboard, modality, focus, the clipboard and the error boundary through
// the Windows layer, on the stand-in Win32.
#include "session.h"

#include <algorithm>
#include <string>

#include "plan_facts.h"
#include "rt/error.h"
#include "rt/keys.h"
#include "../support/broken_form.h"
#include "../support/misfit_form.h"

namespace {

using Input = Win32Session;

TEST_F(Input, F10OrAltThenEnterOpensAboutModalToTheNoticeWindow) {
  for (const bool withAlt : {false, true}) {
    SCOPED_TRACE(withAlt ? "Alt" : "F10");
    SetUp();
    Start();
    OpenAbout(withAlt);
    ASSERT_TRUE(rt::Instance<frmAbout>().IsLoaded());
    EXPECT_EQ(standin::OwnerOf(About()), Notice());
    EXPECT_FALSE(IsWindowEnabled(Notice()));
    EXPECT_EQ(GetActiveWindow(), About());
    EXPECT_EQ(GetFocus(), Control(rt::Instance<frmAbout>(), "cmdOK"));
    EXPECT_FALSE(standin::MenuHighlighted());
    TearDown();
  }
}

TEST_F(Input, TheMenuKeyAloneOnlyHighlightsTheMenuAndEscLeavesIt) {
  Start();
  standin::PostKey(VK_F10);
  Running().Resume();
  EXPECT_TRUE(standin::MenuHighlighted());
  Press(VK_ESCAPE);
  EXPECT_FALSE(standin::MenuHighlighted());
  EXPECT_FALSE(rt::Instance<frmAbout>().IsLoaded());
  EXPECT_FALSE(Running().Ended());
}

TEST_F(Input, AboutClosesOnEnterEscOrItsCloseBoxAndTheFocusIsBackOnOk) {
  enum class How { Enter, Escape, CloseBox, AltF4 };
  for (const How how : {How::Enter, How::Escape, How::CloseBox, How::AltF4}) {
    SCOPED_TRACE(static_cast<int>(how));
    SetUp();
    Start();
    OpenAbout(false);
    ASSERT_TRUE(About());
    switch (how) {
      case How::Enter: Press(VK_RETURN); break;
      case How::Escape: Press(VK_ESCAPE); break;
      case How::CloseBox: standin::PostClose(About()); Running().Resume(); break;
      case How::AltF4: Press(VK_F4, standin::Alt); break;
    }
    EXPECT_FALSE(rt::Instance<frmAbout>().IsLoaded());
    EXPECT_FALSE(Running().Ended());
    EXPECT_TRUE(IsWindowEnabled(Notice()));
    EXPECT_EQ(GetActiveWindow(), Notice());
    EXPECT_EQ(GetFocus(), Control(rt::Instance<Orvel>(), "Command1"));
    TearDown();
  }
}

TEST_F(Input, EnterOnTheNoticeWindowPressesOkAndEndsTheProgramNormally) {
  Start();
  EXPECT_EQ(GetFocus(), Control(rt::Instance<Orvel>(), "Command1"));
  Press(VK_RETURN);
  EXPECT_TRUE(Running().Ended());
  EXPECT_EQ(Running().ExitStatus(), 0u);
  EXPECT_TRUE(standin::MessageBoxes().empty());
}

TEST_F(Input, EscOnTheNoticeWindowDoesNothing) {
  Start();
  Press(VK_ESCAPE);
  EXPECT_FALSE(Running().Ended());
  EXPECT_TRUE(IsWindowVisible(Notice()));
  EXPECT_EQ(GetFocus(), Control(rt::Instance<Orvel>(), "Command1"));
}

TEST_F(Input, TabAndShiftTabKeepTheFocusOnTheOneButton) {
  Start();
  OpenAbout();
  const HWND ok = Control(rt::Instance<frmAbout>(), "cmdOK");
  for (const int modifiers : {standin::None, standin::Shift}) {
    Press(VK_TAB, modifiers);
    EXPECT_EQ(GetFocus(), ok);
  }
  EXPECT_TRUE(rt::Instance<frmAbout>().IsLoaded());
}

TEST_F(Input, SpaceOnOkEndsTheProgramToo) {
  Start();
  Press(VK_SPACE);
  EXPECT_TRUE(Running().Ended());
  EXPECT_EQ(Running().ExitStatus(), 0u);
}

TEST_F(Input, TheNoticeWindowsCloseIsIgnoredWhileAboutIsOpenAndEndsTheProgramAfter) {
  Start();
  OpenAbout(false);
  standin::PostClose(Notice());
  Running().Resume();
  EXPECT_FALSE(Running().Ended());
  EXPECT_TRUE(rt::Instance<frmAbout>().IsLoaded());
  Press(VK_ESCAPE);
  standin::PostClose(Notice());
  Running().Resume();
  EXPECT_TRUE(Running().Ended());
  EXPECT_EQ(Running().ExitStatus(), 0u);
}

TEST_F(Input, CtrlCPutsTheShownTextsOnTheClipboardWithCrlf) {
  Start();
  Press('C', standin::Ctrl);
  EXPECT_EQ(standin::ClipboardText(), testfacts::CopiedText(DesignOf(rt::Instance<Orvel>()), u"\r\n"));
  EXPECT_FALSE(Running().Ended()) << "Ctrl+C reached OK";
  EXPECT_EQ(standin::ClipboardLiveBlocks(), 1) << "only the clipboard's own block stays";
  EXPECT_EQ(standin::BadReleases(), 0) << "the clipboard's memory freed";
  OpenAbout(false);
  Press(VK_INSERT, standin::Ctrl);
  const std::u16string copied = standin::ClipboardText();
  EXPECT_NE(copied.find(u"Pellorn\r\n"), std::u16string::npos);
  EXPECT_NE(copied.find(u"Member :\r\n"), std::u16string::npos);
  EXPECT_EQ(copied.find(rt::Text(app::kSiteAddress)), std::u16string::npos) << "the notice window's text, not About's";
  EXPECT_TRUE(rt::Instance<frmAbout>().IsLoaded());
}

// A key the engine takes goes no further: TranslateMessage never sees it,
// so no character follows it (a dialog would beep on an Enter or a Ctrl+C
// it has no use for).
TEST_F(Input, AKeyTheEngineTakesMakesNoCharacter) {
  const auto characters = [] {
    return std::count_if(standin::Messages().begin(), standin::Messages().end(),
                         [](const standin::MessageRecord& m) { return m.message == WM_CHAR; });
  };
  Start();
  standin::ClearMessages();
  Press('C', standin::Ctrl);
  EXPECT_EQ(characters(), 0) << "Ctrl+C";
  OpenAbout(false);
  standin::ClearMessages();
  Press(VK_RETURN);
  ASSERT_FALSE(rt::Instance<frmAbout>().IsLoaded());
  EXPECT_EQ(characters(), 0) << "Enter";
}

// As IsDialogMessage takes only a key meant for its dialog or a control of
// it: a key posted to the notice window while About is active is not
// About's, so it does not press About's OK.
TEST_F(Input, AKeyMeantForAnotherWindowIsNotTheActiveForms) {
  Start();
  OpenAbout(false);
  ASSERT_TRUE(rt::Instance<frmAbout>().IsLoaded());
  PostMessageW(Notice(), WM_KEYDOWN, VK_RETURN, 1);
  PostMessageW(Notice(), WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC0000001u));
  Running().Resume();
  EXPECT_TRUE(rt::Instance<frmAbout>().IsLoaded());
  EXPECT_FALSE(Running().Ended());
}

// With no window focused a key comes as WM_SYSKEYDOWN, Alt up, which the
// dialog manager leaves alone: Enter does not press About's default button.
TEST_F(Input, AKeyWhileNoWindowHasTheFocusPressesNothing) {
  Start();
  OpenAbout(false);
  SetFocus(nullptr);
  Press(VK_RETURN);
  EXPECT_TRUE(rt::Instance<frmAbout>().IsLoaded());
  Press(VK_ESCAPE);
  EXPECT_TRUE(rt::Instance<frmAbout>().IsLoaded());
}

TEST_F(Input, ACopyWaitsAMomentForAClipboardAnotherProgramHoldsAndGivesUpWithoutALeak) {
  Start();
  standin::Settings().clipboardBusy = 3;
  Press('C', standin::Ctrl);
  EXPECT_EQ(standin::ClipboardText().substr(0, 4), u"This");
  EXPECT_GT(standin::SleptMilliseconds(), 0u);
  standin::Reset();
  SetFocus(Control(rt::Instance<Orvel>(), "Command1"));  // Reset forgets it, and a key goes to the focus
  standin::Settings().clipboardBusy = 1000;
  Press('C', standin::Ctrl);
  EXPECT_EQ(standin::ClipboardText(), u"");
  EXPECT_LE(standin::SleptMilliseconds(), 150u);
  EXPECT_GE(standin::SleptMilliseconds(), 50u);
  EXPECT_EQ(standin::ClipboardLiveBlocks(), 0);
}


TEST_F(Input, AnErrorRaisedInAHandlerGivesOneBoxAndExitStatusOne) {
  Start([]() -> rt::Form& { return rt::Instance<Broken>(); });
  Press(VK_RETURN);
  EXPECT_TRUE(Running().Ended());
  EXPECT_EQ(Running().ExitStatus(), 1u);
  ASSERT_EQ(standin::MessageBoxes().size(), 1u);
  const standin::Box& box = standin::MessageBoxes()[0];
  EXPECT_NE(box.text.find(u"Lable1"), std::u16string::npos);
  EXPECT_EQ(box.caption, u"Pellorn");
  EXPECT_EQ(box.owner, WindowOf(rt::Instance<Broken>()));
  EXPECT_FALSE(box.ownerEnabled) << "the box is modal to the form";
  EXPECT_TRUE(box.foreground);
}

// As the host's: the startup form's faulty design is refused before any
// window of it exists, in one box that belongs to no window.
TEST_F(Input, AFaultyDesignGivesOneBoxBeforeAnyWindowAndExitStatusOne) {
  const std::vector<HWND> before = standin::TopLevelWindows();
  Start([]() -> rt::Form& { return rt::Instance<Misfit>(); });
  EXPECT_TRUE(Running().Ended());
  EXPECT_EQ(Running().ExitStatus(), 1u);
  ASSERT_EQ(standin::MessageBoxes().size(), 1u);
  const standin::Box& box = standin::MessageBoxes()[0];
  EXPECT_EQ(box.text, Misfit::kFault);
  EXPECT_EQ(box.caption, u"Pellorn");
  EXPECT_EQ(box.owner, nullptr);
  EXPECT_EQ(standin::TopLevelWindows(), before) << "a window was made from the faulty design";
  EXPECT_EQ(WindowOf(rt::Instance<Misfit>()), nullptr);
}

// Every control is a group of its own: the arrow keys, which move the
// focus within a group, leave it on OK, and OK the default button.
TEST_F(Input, TheArrowKeysNeverTakeTheFocusOffOk) {
  Start();
  for (const bool about : {false, true}) {
    SCOPED_TRACE(about ? "About" : "notice window");
    if (about) OpenAbout();
    const HWND ok = about ? Control(rt::Instance<frmAbout>(), "cmdOK") : Control(rt::Instance<Orvel>(), "Command1");
    ASSERT_EQ(GetFocus(), ok);
    for (const int vk : {VK_DOWN, VK_RIGHT, VK_UP, VK_LEFT, VK_DOWN}) {
      Press(vk);
      EXPECT_EQ(GetFocus(), ok) << "after key " << vk;
    }
    EXPECT_EQ(standin::DefaultIdOf(about ? About() : Notice()), GetDlgCtrlID(ok));
  }
  Press(VK_RETURN);
  EXPECT_FALSE(rt::Instance<frmAbout>().IsLoaded()) << "Enter still presses About's OK";
}

// A form with two buttons, the first the default one.
class TwoButtons : public rt::Form {
 public:
  TwoButtons() : rt::Form(Design()) {}
  static inline std::string pressed;

 private:
  static const rt::FormDesign& Design() {
    static constexpr rt::ControlDesign controls[] = {
        {.name = "First", .kind = rt::ControlKind::CommandButton, .caption = u"First",
         .left = 300, .top = 600, .width = 1200, .height = 375, .tabIndex = 0,
         .isDefault = true, .click = rt::On<&TwoButtons::First_Click>},
        {.name = "Second", .kind = rt::ControlKind::CommandButton, .caption = u"Second",
         .left = 2100, .top = 600, .width = 1200, .height = 375, .tabIndex = 1,
         .click = rt::On<&TwoButtons::Second_Click>}};
    static constexpr rt::FormDesign design{
        .name = "TwoButtons", .caption = u"Two", .borderStyle = rt::BorderStyle::FixedDialog,
        .startUpPosition = rt::StartUpPosition::Manual, .left = 1500, .top = 1500,
        .clientWidth = 3600, .clientHeight = 1500, .controls = controls};
    return design;
  }
  void First_Click() { pressed += "First "; }
  void Second_Click() { pressed += "Second "; }
};

// Enter presses the focused button, else the design's default one, as
// rt::ButtonForKey decides: the dialog manager's default button follows the
// focus that WM_NEXTDLGCTL moves.
TEST_F(Input, EnterPressesTheFocusedButtonAsTheDialogManagerKeepsItsDefault) {
  TwoButtons::pressed.clear();
  Start([]() -> rt::Form& { return rt::Instance<TwoButtons>(); });
  TwoButtons& form = rt::Instance<TwoButtons>();
  const HWND first = Control(form, "First"), second = Control(form, "Second");
  ASSERT_EQ(GetFocus(), first);
  Press(VK_RETURN);
  Press(VK_TAB);
  ASSERT_EQ(GetFocus(), second);
  Press(VK_RETURN);
  Press(VK_RIGHT);  // a group of its own: the focus stays
  Press(VK_RETURN);
  Press(VK_TAB, standin::Shift);
  ASSERT_EQ(GetFocus(), first);
  Press(VK_RETURN);
  EXPECT_EQ(TwoButtons::pressed, "First Second Second First ");
  const auto expected = rt::ButtonForKey(DesignOf(form), rt::Key::Enter, form.ControlSlot("Second"));
  EXPECT_EQ(expected, form.ControlSlot("Second")) << "the engine's own decision";
}

// An error once the form's window exists (it cannot be subclassed, take its
// menu bar, or make a control) is a window that cannot be made: the form
// stays unloaded, and nothing of it is left, neither the window with its
// controls nor the menu, which is destroyed once, by the window that took
// it or else by its owner.
TEST_F(Input, AnErrorDuringCreationAfterTheWindowExistsLeavesNoWindowOrMenu) {
  for (bool standin::Config::*failure :
       {&standin::Config::subclassFails, &standin::Config::setMenuFails, &standin::Config::childWindowsFail}) {
    SetUp();
    ASSERT_TRUE(rt::win32::HiddenOwner());  // made once for the process
    const int user = standin::LiveUserObjects(), gdi = standin::LiveGdiObjects();
    standin::Settings().*failure = true;
    standin::ClearMessages();
    bool raised = false;
    program_ = std::make_unique<rt::Program>(app::Info());
    run_ = std::make_unique<standin::Run>([&raised] {
      try {
        rt::Instance<Orvel>().Show();
      } catch (const rt::Error&) {
        raised = true;
      }
      rt::platform::EndProgram(0);
    });
    EXPECT_TRUE(raised);
    EXPECT_FALSE(rt::Instance<Orvel>().IsLoaded());
    const auto& sent = standin::Messages();
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const standin::MessageRecord& m) {
      return m.message == WM_NCDESTROY;
    })) << "the window existed";
    EXPECT_EQ(standin::LiveUserObjects(), user) << "no window or menu left";
    EXPECT_EQ(standin::LiveGdiObjects(), gdi);
    EXPECT_EQ(standin::BadReleases(), 0) << "nothing destroyed twice";
    TearDown();
  }
}

// The key path runs event code before any window procedure sees the key:
// an error there ends the program as it does in one, through the one box.
TEST_F(Input, AnErrorRaisedFromTheKeyPathGivesOneBoxAndExitStatusOne) {
  static bool escaped;
  escaped = false;
  program_ = std::make_unique<rt::Program>(app::Info());
  run_ = std::make_unique<standin::Run>([] {
    rt::Instance<Broken>().Show();
    try {
      while (rt::Form::AnyLoaded()) rt::platform::WaitForEvents();
    } catch (...) {
      escaped = true;  // into the loop, where a modal form's would unwind through user32's frames
    }
    rt::platform::EndProgram(0);
  });
  standin::ClearMessages();
  Press(VK_ESCAPE);
  EXPECT_FALSE(escaped) << "the error left the layer";
  EXPECT_TRUE(Running().Ended());
  EXPECT_EQ(Running().ExitStatus(), 1u);
  ASSERT_EQ(standin::MessageBoxes().size(), 1u);
  EXPECT_NE(standin::MessageBoxes()[0].text.find(u"Lable1"), std::u16string::npos);
  EXPECT_EQ(standin::MessageBoxes()[0].caption, u"Pellorn");
  const auto& sent = standin::Messages();
  EXPECT_FALSE(std::any_of(sent.begin(), sent.end(), [](const standin::MessageRecord& m) {
    return m.message == WM_COMMAND || m.message == WM_KEYDOWN;
  })) << "the handler ran from the key path, not from a window procedure";
}

// The window's menu bar and system menu are Windows' own: a key pressed
// with Alt is theirs (mnemonics, Alt+F4, AltGr), so Alt+Enter presses no
// button and Ctrl+Alt+C copies nothing.
TEST_F(Input, KeysPressedWithAltAreWindowsOwn) {
  Start();
  OpenAbout(false);
  ASSERT_TRUE(rt::Instance<frmAbout>().IsLoaded());
  Press(VK_RETURN, standin::Alt);
  EXPECT_TRUE(rt::Instance<frmAbout>().IsLoaded()) << "Alt+Enter pressed OK";
  Press('C', standin::Ctrl | standin::Alt);
  EXPECT_EQ(standin::ClipboardText(), u"");
  Press(VK_ESCAPE);
  EXPECT_FALSE(rt::Instance<frmAbout>().IsLoaded());
  EXPECT_FALSE(Running().Ended());
}

TEST_F(Input, AboutOpenedAndClosedAHundredTimesLeavesNoGdiOrUserObject) {
  Start();
  OpenAbout(false);
  Press(VK_RETURN);  // the first opening makes what stays for the process
  const int gdi = standin::LiveGdiObjects(), user = standin::LiveUserObjects();
  for (int i = 0; i < 100; ++i) {
    OpenAbout(i % 2 == 1);
    ASSERT_TRUE(rt::Instance<frmAbout>().IsLoaded());
    Press(i % 3 == 0 ? VK_ESCAPE : VK_RETURN);
    ASSERT_FALSE(rt::Instance<frmAbout>().IsLoaded());
  }
  EXPECT_EQ(standin::LiveGdiObjects(), gdi);
  EXPECT_EQ(standin::LiveUserObjects(), user);
  EXPECT_EQ(standin::BadReleases(), 0);
}

}  // namespace
