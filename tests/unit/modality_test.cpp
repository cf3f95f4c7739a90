// Modality, focus, closing and copying as the forms engine decides them for
// every platform, on a platform without windows.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/identity.h"
#include "forms_fixture.h"
#include "plan_facts.h"
#include "rt/error.h"
#include "rt/keys.h"
#include "rt/platform.h"

namespace {

using Modality = FormsTest;

TEST_F(Modality, TheNoticeWindowOwnsAboutIsDisabledMeanwhileAndIsActivatedAfter) {
  notice.Show();
  // Taken after Show, so the comparison holds just what opening and closing the dialog add, not
  // the creation of the notice window.
  const std::size_t start = fake::Get().events.size();
  OpenAbout([&] {
    EXPECT_FALSE(notice.IsEnabled());
    EXPECT_EQ(rt::Form::Active(), &about);
    PressKey(about, rt::Key::Escape);
  });
  EXPECT_EQ(EventsSince(start), kAboutOpensAndCloses) << "enabled before the dialog goes, activated after";
  EXPECT_TRUE(notice.IsEnabled());
  EXPECT_EQ(rt::Form::Active(), &notice);
}

TEST_F(Modality, ADisabledFormTakesNoClickKeyOrClose) {
  notice.Show();
  OpenAbout([&] {
    notice.OnClick(notice.ControlSlot("Command1"));  // would end the program
    EXPECT_FALSE(PressKey(notice, rt::Key::Enter));
    notice.OnCloseRequest();
    notice.OnClick(notice.ControlSlot("About", 1));  // About again
    EXPECT_TRUE(notice.IsLoaded());
    EXPECT_EQ(std::count(fake::Get().events.begin(), fake::Get().events.end(), "create frmAbout"), 1);
    about.OnCloseRequest();  // the window manager's close acts like OK
  });
  EXPECT_FALSE(about.IsLoaded());
  // The same request that did nothing while the dialog was up now unloads the form, so it was the
  // disabled state that held it back.
  notice.OnCloseRequest();
  EXPECT_FALSE(notice.IsLoaded()) << "closing the notice window ends the run";
  EXPECT_FALSE(rt::Form::AnyLoaded());
}

TEST_F(Modality, OnlyVisibleButtonsAndMenuEntriesClick) {
  notice.Show();
  // None of these four is a button or a menu entry, and "by" is hidden as well, so the form has to
  // stay loaded through all of the clicks.
  for (const char* name : {"Frame1", "Label2", "Label1", "by"}) notice.OnClick(notice.ControlSlot(name));
  // One past the last slot: a number out of range has to be ignored, not used as an index.
  notice.OnClick(static_cast<const rt::Form&>(notice).Design().controls.size());  // no such control
  EXPECT_TRUE(notice.IsLoaded());
  notice.OnActivate();  // as the window system reports it
  // OK ends the program, which the fake platform signals by throwing, so the test sees the end and
  // can still finish.
  EXPECT_THROW(PressKey(notice, rt::Key::Enter), fake::Ended) << "Enter presses the focused OK";
}

TEST_F(Modality, EnterPressesTheFocusedButtonAndFocusComesBackOnActivation) {
  notice.Show();
  // OnActivate returns the slot that gets the focus. It is asked again after the dialog has closed
  // and must then name the same button.
  EXPECT_EQ(notice.OnActivate(), notice.ControlSlot("Command1"));
  EXPECT_FALSE(PressKey(notice, rt::Key::Escape)) << "the notice window has no cancel button";
  OpenAbout([&] {
    EXPECT_EQ(about.OnActivate(), about.ControlSlot("cmdOK"));
    EXPECT_TRUE(PressKey(about, rt::Key::Enter));
  });
  EXPECT_EQ(notice.OnActivate(), notice.ControlSlot("Command1"));
}

TEST_F(Modality, ANoticeWindowDestroyedFromOutsideTakesTheDialogWithIt) {
  notice.Show();
  OpenAbout([&] { notice.OnWindowDestroyed(); });
  EXPECT_FALSE(about.IsLoaded());
  EXPECT_FALSE(notice.IsLoaded());
  EXPECT_FALSE(rt::Form::AnyLoaded()) << "the run ends";
  const auto& events = fake::Get().events;
  // find gives end() for an event that never came, and nothing in the list lies beyond end(), so a
  // dialog that was never destroyed fails here too.
  EXPECT_LT(std::find(events.begin(), events.end(), "destroy frmAbout"),
            std::find(events.begin(), events.end(), "destroy Orvel"));
}

TEST_F(Modality, ADialogDestroyedFromOutsideCountsAsUnloadedAndOpensAgain) {
  notice.Show();
  OpenAbout([&] { about.OnWindowDestroyed(); });
  EXPECT_FALSE(about.IsLoaded());
  EXPECT_TRUE(notice.IsEnabled());
  OpenAbout([&] { about.OnClick(about.ControlSlot("cmdOK")); });
  // Two creations, since a dialog whose window is gone needs a new one; a count of one would mean
  // the second opening made no window.
  EXPECT_EQ(std::count(fake::Get().events.begin(), fake::Get().events.end(), "create frmAbout"), 2);
}

TEST_F(Modality, AFailedWindowCreationLeavesTheFormUnloaded) {
  fake::Get().failCreate = true;
  EXPECT_THROW(about.Show(), rt::Error);
  EXPECT_FALSE(about.IsLoaded());
  EXPECT_FALSE(rt::Form::AnyLoaded());
  // Lifted before Caption is read, because that read loads the form.
  fake::Get().failCreate = false;
  EXPECT_EQ(about.Caption(), u"\u00C0 propos de " + rt::AppTitle()) << "the next use loads it";
}

TEST_F(Modality, TheMessageBoxBelongsToTheActiveForm) {
  // No form is loaded yet, so the box has no owner and its recorded owner name is empty.
  rt::ShowMessage(u"none loaded");
  notice.Show();
  rt::ShowMessage(u"notice");
  OpenAbout([&] {
    rt::ShowMessage(u"about");
    about.Unload();
  });
  const auto& boxes = fake::Get().messageBoxes;
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].owner, "");
  EXPECT_EQ(boxes[1].owner, "Orvel");
  EXPECT_EQ(boxes[2].owner, "frmAbout");
}

TEST_F(Modality, WhileAMessageBoxShowsNoFormTakesInputAndTheBoxDisablesItsOwnerItself) {
  notice.Show();
  OpenAbout([&] {
    // Counted from inside the open dialog, so the disabling of the notice window is not among the
    // events compared.
    const std::size_t start = fake::Get().events.size();
    fake::Get().onMessage = [&] {
      EXPECT_FALSE(about.IsEnabled()) << "the owner counts as disabled";
      EXPECT_FALSE(PressKey(about, rt::Key::Enter));
      EXPECT_TRUE(about.IsLoaded());
      EXPECT_FALSE(notice.IsEnabled());
    };
    rt::ShowMessage(u"about");
    EXPECT_TRUE(about.IsEnabled());
    // The notice window stays disabled by the dialog; only the box's own
    // pair touches the owner, and the owner is active again after.
    const std::vector<std::string> expected{"disable frmAbout", "enable frmAbout", "activate frmAbout"};
    EXPECT_EQ(EventsSince(start), expected);
    about.Unload();
  });
  EXPECT_TRUE(notice.IsEnabled());
}

TEST_F(Modality, CopyTakesTheVisibleLabelsInReadingOrder) {
  EXPECT_EQ(notice.CopyText(u"\n"), testfacts::CopiedText(testfacts::DesignOf<Orvel>(), u"\n"));
  EXPECT_EQ(about.CopyText(u"\r\n"), testfacts::CopiedText(testfacts::DesignOf<frmAbout>(), u"\r\n"));
  // Not the frame, the button, the menu or the hidden credit.
  for (rt::Form* form : {static_cast<rt::Form*>(&notice), static_cast<rt::Form*>(&about)}) {
    const rt::Text copied = form->CopyText(u"\n");
    for (std::size_t i = 0; i < form->Design().controls.size(); ++i) {
      const rt::ControlDesign& c = form->Design().controls[i];
      const rt::Text caption = testfacts::ShownCaption(form->Design(), i);
      // An empty caption would make the line a bare line break, which is found after any copied
      // label and would count the control as copied.
      if (caption.empty()) continue;
      const rt::Text line = caption + u"\n";
      // The caption is sought together with its line break, so one that merely begins a longer
      // line does not match. This also requires a break after the last label.
      const bool copiedLine = copied.find(line) != rt::Text::npos;
      EXPECT_EQ(copiedLine, c.kind == rt::ControlKind::Label && c.visible) << c.name;
    }
  }
}

}  // namespace
