// The program's run: the startup form, then events until no form is loaded;
// an error that escapes them ends the program through the one message.
#include "rt/forms.h"
#include "rt/platform.h"

namespace rt {

int RunApplication() {
  try {
    StartupForm().Show();
    while (Form::AnyLoaded()) platform::WaitForEvents();
  } catch (...) {
    EndOnEscapedError();  // the startup form's Load, or what a platform let through
  }
  return 0;
}

}  // namespace rt
