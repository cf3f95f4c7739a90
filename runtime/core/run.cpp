// The program's run: the startup form, then events until no form is loaded.
#include "rt/forms.h"
#include "rt/platform.h"

namespace rt {

int RunApplication() {
  StartupForm().Show();
  while (Form::AnyLoaded()) platform::WaitForEvents();
  return 0;
}

}  // namespace rt
