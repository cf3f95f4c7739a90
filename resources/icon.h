// The application icon, as the program hands it to the runtime.
#pragma once

#include "rt/program.h"

namespace resources {

// Icon resource IDI_APPLICATION_ICON of the executable; on the host, which
// has no resources, the bytes of pellorn.ico that the build embeds as well.
rt::IconSource AppIcon();

}  // namespace resources
