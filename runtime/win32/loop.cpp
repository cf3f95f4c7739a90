// What the Windows platform opens before any window: nothing; the window
// classes and controls are made as the first form loads.
#include "rt/platform.h"

namespace rt::platform {

int Open() { return 0; }

}  // namespace rt::platform
