// The application identity: what the program hands the runtime at start, and
// the download site's address that the notice window shows.
#pragma once

#include "app/version.h"
#include "rt/program.h"

namespace app {

// The title, the icon and the startup form, the notice window.
rt::AppInfo Info();

// The download site's address shown by the notice window, fixed at build
// time: a constant, so the window's design holds it as Label2's caption.
inline constexpr const char16_t* kSiteAddress = u"" PELLORN_SITE_ADDRESS;

}  // namespace app
