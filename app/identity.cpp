// The application identity: title, icon and startup form for the runtime,
// and the site address.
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

const rt::Text& SiteAddress() {
  static const rt::Text address = rt::FromUtf8(PELLORN_SITE_ADDRESS);
  return address;
}

}  // namespace app
