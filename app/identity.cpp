// The application identity: its title for the runtime, and the site address.
#include "app/identity.h"

#include "app/version.h"
#include "rt/forms.h"

namespace app {

const rt::Text& SiteAddress() {
  static const rt::Text address = rt::FromUtf8(PELLORN_SITE_ADDRESS);
  return address;
}

}  // namespace app

namespace rt {

const Text& AppTitle() {
  static const Text title = FromUtf8(PELLORN_TITLE);
  return title;
}

}  // namespace rt
