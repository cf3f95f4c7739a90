// An error that escapes event code, on a platform without windows: one
// message box with the description and the application title, then the end
// with failure status.
#include <gtest/gtest.h>

#include <new>

#include "fake_platform.h"
#include "../support/broken_form.h"
#include "rt/error.h"
#include "rt/program.h"
#include "rt/forms.h"

namespace {


// What each platform's dispatch does at its boundary.
void Dispatch(const std::function<void()>& event) {
  try {
    event();
  } catch (...) {
    rt::EndOnEscapedError();
  }
}

class EscapedError : public testing::Test {
 protected:
  void SetUp() override { fake::Get().Reset(); }
  void TearDown() override { form.Unload(); }
  // The exit status the program ended with, or -1 when it did not end.
  int StatusAfter(const std::function<void()>& event) {
    try {
      Dispatch(event);
    } catch (const fake::Ended& ended) {
      return ended.status;
    }
    return -1;
  }
  Broken form;
};

TEST_F(EscapedError, IsShownOnceWithItsDescriptionAndEndsTheProgramWithFailure) {
  form.Show();
  EXPECT_EQ(StatusAfter([&] { form.OnClick(form.ControlSlot("Break")); }), 1);
  ASSERT_EQ(fake::Get().messageBoxes.size(), 1u);
  EXPECT_EQ(fake::Get().messageBoxes[0].prompt, u"Broken has no control Lable1");
  EXPECT_EQ(fake::Get().messageBoxes[0].title, rt::AppTitle());
  EXPECT_EQ(fake::Get().messageBoxes[0].owner, "Broken");
}

TEST_F(EscapedError, AnyExceptionIsDescribedAndAnUnknownOneToo) {
  EXPECT_EQ(StatusAfter([] { throw std::bad_alloc(); }), 1);
  EXPECT_EQ(StatusAfter([] { throw 42; }), 1);
  ASSERT_EQ(fake::Get().messageBoxes.size(), 2u) << "each program run would end at its first";
  EXPECT_EQ(fake::Get().messageBoxes[0].prompt, u"std::bad_alloc");
  EXPECT_EQ(fake::Get().messageBoxes[1].prompt, u"unexpected error");
}

TEST_F(EscapedError, ASecondOneWhileTheBoxIsOpenEndsAtOnce) {
  form.Show();
  fake::Get().onMessage = [&] { Dispatch([&] { form.OnClick(form.ControlSlot("Break")); }); };
  EXPECT_EQ(StatusAfter([&] { form.OnClick(form.ControlSlot("Break")); }), 1);
  EXPECT_EQ(fake::Get().messageBoxes.size(), 1u) << "no second box";
}

TEST_F(EscapedError, LeavesTheProgramsOwnEndASuccess) {
  int status = -1;
  try {
    rt::End();
  } catch (const fake::Ended& ended) {
    status = ended.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(fake::Get().messageBoxes.empty());
}

}  // namespace
