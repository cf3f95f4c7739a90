// The forms engine's lifecycle and the two forms' handlers, on a platform
// without windows.
#include <gtest/gtest.h>

#include "forms_fixture.h"
#include "rt/error.h"
#include "rt/program.h"
#include "app/version.h"

namespace {

using Forms = FormsTest;

TEST_F(Forms, AboutMenuShowsTheDialogModallyAndReturnsWhenItIsUnloaded) {
  notice.Show();
  // Runs while the dialog is open, inside the menu click below. The click on cmdOK unloads About,
  // which lets the modal wait end; the captured locals are still alive then.
  fake::Get().onWait = [&] {
    EXPECT_TRUE(about.IsLoaded());
    EXPECT_EQ(about.Caption(), u"À propos de " + rt::AppTitle());
    EXPECT_EQ(about.ControlCaption("lblTitle"), rt::AppTitle());
    about.OnClick(about.ControlSlot("cmdOK"));
  };
  notice.OnClick(notice.ControlSlot("About", 1));
  EXPECT_FALSE(about.IsLoaded());
  EXPECT_TRUE(notice.IsLoaded());
  // The whole sequence is compared in order, so an extra, missing or swapped platform call fails
  // the test.
  std::vector<std::string> expected{"create Orvel", "caption Orvel Tolvarine", "show Orvel"};
  expected.insert(expected.end(), kAboutOpensAndCloses.begin(), kAboutOpensAndCloses.end());
  EXPECT_EQ(fake::Get().events, expected);
}

TEST_F(Forms, EachLoadStartsFromTheDesignAndRunsTheLoadStep) {
  EXPECT_EQ(about.ControlCaption("lblTitle"), rt::AppTitle()) << "reading a property loads the form";
  about.SetControlCaption("lblTitle", u"changed");
  about.SetCaption(u"changed");
  // Unloading drops both changes. The next read loads the form again, and the load step sets the
  // title and the caption anew over the design's own.
  about.Unload();
  EXPECT_FALSE(about.IsLoaded());
  EXPECT_EQ(about.ControlCaption("lblTitle"), rt::AppTitle());
  EXPECT_EQ(about.Caption(), u"À propos de " + rt::AppTitle());
  EXPECT_EQ(&rt::Instance<frmAbout>(), &about) << "one instance for the program";
}

// The address is the build's setting, held by the design itself, so the
// window has it from its creation on; byte for byte, whatever it holds.
TEST_F(Forms, TheNoticeWindowShowsTheConfiguredAddressFromItsDesign) {
  const rt::Text configured = rt::FromUtf8(PELLORN_SITE_ADDRESS);
  const rt::FormDesign& design = static_cast<const rt::Form&>(notice).Design();
  // Read before Show, from the design alone; the check after Show proves that loading leaves the
  // caption as it was.
  EXPECT_EQ(design.controls[notice.ControlSlot("Label2")].caption, configured);
  notice.Show();
  EXPECT_EQ(notice.ControlCaption("Label2"), configured);
}

// About exists as element 1 of an array, so neither the bare name nor element 0 finds it, and a
// wrong name throws instead of giving an empty caption.
TEST_F(Forms, ControlArraysAreAddressedByIndex) {
  EXPECT_EQ(notice.ControlCaption("About", 1), u"About");
  EXPECT_THROW(notice.ControlCaption("About"), rt::Error);
  EXPECT_THROW(notice.ControlCaption("About", 0), rt::Error);
  EXPECT_THROW(notice.ControlCaption("NoSuchControl"), rt::Error);
}

TEST_F(Forms, NoticeOkEndsTheProgram) {
  notice.Show();
  // The platform without windows reports the program's end by throwing, which carries it out of
  // the click handler to this line.
  EXPECT_THROW(notice.OnClick(notice.ControlSlot("Command1")), fake::Ended);
}

// ControlSlot finds the control without loading the form, and the click must not load it either,
// unlike reading a caption; a load would leave a create event.
TEST_F(Forms, ClicksOnAnUnloadedFormAreIgnored) {
  about.OnClick(about.ControlSlot("cmdOK"));
  EXPECT_TRUE(fake::Get().events.empty());
}

TEST_F(Forms, MessageBoxTitleDefaultsToTheApplicationTitle) {
  rt::ShowMessage(u"text");
  // The buttons are spelled out only to reach the title argument behind them.
  rt::ShowMessage(u"text", rt::MessageButtons::Ok, u"other");
  ASSERT_EQ(fake::Get().messageBoxes.size(), 2u);
  EXPECT_EQ(fake::Get().messageBoxes[0].title, rt::AppTitle());
  EXPECT_EQ(fake::Get().messageBoxes[1].title, u"other");
}

}  // namespace
