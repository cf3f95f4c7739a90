// The fixture of the Windows layer's tests: a fresh stand-in machine, a
// program with the application's identity, and a run of it on the stand-in,
// the way rt::Run runs it; and the lookups the tests share.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "about/frmabout.h"
#include "app/identity.h"
#include "app/orvel.h"
#include "win32/form_peer.h"  // the layer's WindowOf
#include "resources/icon.h"
#include "rt/layout.h"
#include "rt/platform.h"
#include "rt/program.h"
#include "rt/twips.h"
#include "standin.h"

class Win32Session : public testing::Test {
 protected:
  void SetUp() override {
    standin::Reset();
    static const bool icons = [] {
      const auto file = resources::AppIcon().file;
      standin::AddIconResources({file.begin(), file.end()}, resources::AppIcon().resourceId, 1000);
      return true;
    }();
    (void)icons;
  }
  void TearDown() override {
    if (run_) {
      EXPECT_FALSE(run_->Stuck()) << "the program never waited for input again";
    }
    program_.reset();  // unloads what the run left loaded; its thread no longer runs
    run_.reset();
  }

  // Starts the program with `startup` as its startup form (the notice
  // window unless told), as rt::Run does, and waits until it waits.
  void Start(rt::Form& (*startup)() = [] () -> rt::Form& { return rt::Instance<Orvel>(); }) {
    rt::AppInfo info = app::Info();
    info.startupForm = startup;
    program_ = std::make_unique<rt::Program>(info);
    run_ = std::make_unique<standin::Run>([] { rt::Program::Current().Run(); });
  }
  standin::Run& Running() { return *run_; }

  // From the notice window's menu bar, by F10 or Alt, then Enter.
  void OpenAbout(bool withAlt = false) {
    standin::PostKey(withAlt ? VK_MENU : VK_F10);
    standin::PostKey(VK_RETURN);
    run_->Resume();
  }
  void Press(int vk, int modifiers = standin::None) {
    standin::PostKey(vk, modifiers);
    run_->Resume();
  }

  static HWND WindowOf(rt::Form& form) { return form.Peer() ? rt::win32::WindowOf(*form.Peer()) : nullptr; }
  static HWND Notice() { return WindowOf(rt::Instance<Orvel>()); }
  static HWND About() { return WindowOf(rt::Instance<frmAbout>()); }

  // A form's control window by its slot: the one whose place is the plan's
  // rectangle for that slot, of the kind's class.
  static const rt::FormDesign& DesignOf(rt::Form& form) { return form.Design(); }
  static HWND Control(rt::Form& form, std::string_view name, int index = -1) {
    const std::size_t slot = form.ControlSlot(name, index);
    const rt::FormLayout plan = rt::LayoutAt(form.Design(), rt::kDefaultDpi, false);
    const rt::PixelRect& r = plan.controls[slot];
    for (HWND child : standin::Children(WindowOf(form))) {
      const RECT at = standin::PlaceOf(child);
      if (at.left == r.x && at.top == r.y && at.right - at.left == r.w && at.bottom - at.top == r.h) return child;
    }
    return nullptr;
  }

  // The last text painted by `window`.
  static std::optional<standin::Painted> LastText(HWND window) {
    const auto& all = standin::Paintings();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (it->kind == standin::Painted::Text && it->window == window) return *it;
    return std::nullopt;
  }

  std::unique_ptr<rt::Program> program_;
  std::unique_ptr<standin::Run> run_;
};
