// The application identity handed to the runtime: its title, icon and
// startup form.
#include "app/identity.h"

#include "app/orvel.h"
#include "app/version.h"
#include "resources/icon.h"

namespace app {

rt::AppInfo Info() {
  return {.title = rt::FromUtf8(PELLORN_TITLE),
          .icon = resources::AppIcon(),
          .startupForm = [] () -> rt::Form& { return rt::Instance<Orvel>(); }};
}

}  // namespace app
