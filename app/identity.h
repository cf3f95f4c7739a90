// The application identity as the forms read it.
#pragma once

#include "rt/text.h"

namespace app {

// The download site's address shown by the notice window.
const rt::Text& SiteAddress();

}  // namespace app
