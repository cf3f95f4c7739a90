// The forms engine's lifecycle and the two forms' handlers, on a platform
// without windows.
#include <gtest/gtest.h>

#include "about/frmabout.h"
#include "app/orvel.h"
#include "fake_platform.h"
#include "rt/error.h"

namespace {

// The slot by which the platform reports a click on a control: its place in
// the form's design table.
class Forms : public testing::Test {
 protected:
  void SetUp() override { fake::Get().Reset(); }
  void TearDown() override {
    rt::Instance<frmAbout>().Unload();
    rt::Instance<Orvel>().Unload();
  }
};

TEST_F(Forms, AboutMenuShowsTheDialogModallyAndReturnsWhenItIsUnloaded) {
  Orvel& notice = rt::Instance<Orvel>();
  notice.Show();
  frmAbout& about = rt::Instance<frmAbout>();
  fake::Get().onWait = [&] {
    EXPECT_TRUE(about.IsLoaded());
    EXPECT_EQ(about.Caption(), u"À propos de Pellorn");
    EXPECT_EQ(about.ControlCaption("lblTitle"), u"Pellorn");
    about.OnClick(about.ControlSlot("cmdOK"));
  };
  notice.OnClick(notice.ControlSlot("About", 1));
  EXPECT_FALSE(about.IsLoaded());
  EXPECT_TRUE(notice.IsLoaded());
  const std::vector<std::string> expected{"create Orvel", "caption Orvel Tolvarine", "show Orvel",
                                          "create frmAbout", "caption frmAbout Tolvarine",
                                          "caption frmAbout À propos de Pellorn", "disable Orvel",
                                          "show frmAbout modal owner Orvel", "enable Orvel",
                                          "destroy frmAbout", "activate Orvel"};
  EXPECT_EQ(fake::Get().events, expected);
}

TEST_F(Forms, EachLoadStartsFromTheDesignAndRunsTheLoadStep) {
  frmAbout& about = rt::Instance<frmAbout>();
  EXPECT_EQ(about.ControlCaption("lblTitle"), u"Pellorn") << "reading a property loads the form";
  about.SetControlCaption("lblTitle", u"changed");
  about.SetCaption(u"changed");
  about.Unload();
  EXPECT_FALSE(about.IsLoaded());
  EXPECT_EQ(about.ControlCaption("lblTitle"), u"Pellorn");
  EXPECT_EQ(about.Caption(), u"À propos de Pellorn");
  EXPECT_EQ(&rt::Instance<frmAbout>(), &about) << "one instance for the program";
}

TEST_F(Forms, ControlArraysAreAddressedByIndex) {
  Orvel& notice = rt::Instance<Orvel>();
  EXPECT_EQ(notice.ControlCaption("About", 1), u"About");
  EXPECT_THROW(notice.ControlCaption("About"), rt::Error);
  EXPECT_THROW(notice.ControlCaption("About", 0), rt::Error);
  EXPECT_THROW(notice.ControlCaption("NoSuchControl"), rt::Error);
}

TEST_F(Forms, NoticeOkEndsTheProgram) {
  Orvel& notice = rt::Instance<Orvel>();
  notice.Show();
  EXPECT_THROW(notice.OnClick(notice.ControlSlot("Command1")), fake::Ended);
}

TEST_F(Forms, ClicksOnAnUnloadedFormAreIgnored) {
  frmAbout& about = rt::Instance<frmAbout>();
  about.OnClick(about.ControlSlot("cmdOK"));
  EXPECT_TRUE(fake::Get().events.empty());
}

TEST_F(Forms, MessageBoxTitleDefaultsToTheApplicationTitle) {
  rt::ShowMessage(u"text");
  rt::ShowMessage(u"text", rt::MessageButtons::Ok, u"other");
  ASSERT_EQ(fake::Get().messageBoxes.size(), 2u);
  EXPECT_EQ(fake::Get().messageBoxes[0].title, u"Pellorn");
  EXPECT_EQ(fake::Get().messageBoxes[1].title, u"other");
}

}  // namespace
