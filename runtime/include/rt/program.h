// The running program: what the application hands the runtime at start (its
// title, icon and startup form), the program-wide form instances and the
// loaded forms. The application's entry point calls rt::Run; the runtime
// knows nothing else of it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "rt/forms.h"

namespace rt {

// The application icon as each platform's executable carries it: Windows
// reads icon resource `resourceId` of the executable; the host, which has no
// resources, decodes `file`, the .ico file's bytes that its build embeds.
struct IconSource {
  int resourceId = 0;
  std::span<const std::uint8_t> file{};
};

struct AppInfo {
  Text title;             // captions the About dialog and every message box
  IconSource icon;          // both windows' icon and the picture boxes'
  Form& (*startupForm)(); // loaded and shown at start
};

// One exists while the program runs, and at most one at a time: rt::Run
// makes it, and so do tests and tools that drive forms without Run. It owns
// the program-wide form instances and the list of loaded forms, so it
// outlives every form: destroying it unloads what is still loaded, then
// destroys the instances, newest first.
class Program {
 public:
  explicit Program(AppInfo info);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The program that exists. Asking with none is the caller's mistake, and
  // ends the process.
  static Program& Current();
  const AppInfo& Info() const { return info_; }

  // Opens what the platform needs before any window (on the host, the
  // registry hive and the display): 0, or the status to exit with, after a
  // one-line message.
  int Open();

  // The instance of the form class that `key` stands for, made by `make` at
  // its first use.
  Form& InstanceOf(const void* key, std::unique_ptr<Form> (*make)());

  // Shows the startup form and dispatches events until no form is loaded;
  // then the program ends, as End() ends it. An error that escapes the
  // startup form's load (a faulty design, its Load) or that a platform lets
  // through ends it by rt::EndOnEscapedError.
  [[noreturn]] void Run();

 private:
  friend class Form;
  // The instances, newest first; each node destroys its form before the
  // older ones.
  struct Instance {
    const void* key;
    std::unique_ptr<Instance> older;
    std::unique_ptr<Form> form;
  };
  AppInfo info_;
  std::vector<Form*> loaded_;  // in load order; the active form is the last enabled one
  std::unique_ptr<Instance> instances_;
};

// Runs the application: opens the platform, shows the startup form and
// dispatches events until no form is loaded; then the program ends, as
// End() ends it, with status 0. Returns only when the platform cannot open,
// with the status to exit with.
int Run(AppInfo info);

// The running program's title.
const Text& AppTitle();

namespace detail {
template <class F>
inline constexpr char kInstanceKey = 0;
}

// The program-wide instance of a form class, created at its first use.
template <class F>
F& Instance() {
  return static_cast<F&>(Program::Current().InstanceOf(&detail::kInstanceKey<F>, [] {
    return std::unique_ptr<Form>(new F);
  }));
}

}  // namespace rt
