// The fixture of the forms engine's tests: both forms of the program on the
// platform without windows, unloaded after each test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "about/frmabout.h"
#include "app/identity.h"
#include "app/orvel.h"
#include "fake_platform.h"
#include "rt/keys.h"

class FormsTest : public testing::Test {
 protected:
  void SetUp() override { fake::Get().Reset(); }
  void TearDown() override {
    about.Unload();
    notice.Unload();
  }
  // Opens About from the notice window's menu; `whileOpen` runs as the
  // dialog's first event.
  void OpenAbout(std::function<void()> whileOpen) {
    fake::Get().onWait = std::move(whileOpen);
    notice.OnClick(notice.ControlSlot("About", 1));
  }
  // A key pressed on `form` as a peer hands it over and applies the outcome;
  // true when the key went no further.
  static bool PressKey(rt::Form& form, rt::Key key) {
    const rt::KeyOutcome outcome = form.OnKey({.key = key});
    if (outcome.press) form.OnClick(*outcome.press);
    return outcome.consumed;
  }
  std::vector<std::string> EventsSince(std::size_t from) const {
    const auto& events = fake::Get().events;
    return {events.begin() + static_cast<long>(from), events.end()};
  }

  // What the platform is asked when About opens modally over the notice
  // window and closes: the owner is enabled before the dialog goes, and
  // activated after.
  inline static const std::vector<std::string> kAboutOpensAndCloses{
      "create frmAbout", "caption frmAbout Tolvarine", "caption frmAbout \xC3\x80 propos de " + rt::ToUtf8(app::Info().title),
      "disable Orvel",   "show frmAbout modal owner Orvel", "enable Orvel",
      "destroy frmAbout", "activate Orvel"};

  Orvel& notice = rt::Instance<Orvel>();
  frmAbout& about = rt::Instance<frmAbout>();
};
