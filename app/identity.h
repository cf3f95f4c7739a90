// The application identity: what the program hands the runtime at start, and
// the download site's address that the notice window shows.
#pragma once

#include "rt/program.h"

namespace app {

// The title, the icon and the startup form, the notice window.
rt::AppInfo Info();

// The download site's address shown by the notice window.
const rt::Text& SiteAddress();

}  // namespace app
