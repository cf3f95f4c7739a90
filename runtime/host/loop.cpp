// What the host opens before any window: the registry hive, then the display.
#include "display.h"
#include "hive.h"
#include "rt/platform.h"

namespace rt::platform {

int Open() {
  if (!host::LoadHiveFromEnvironment()) return 2;
  if (!host::OpenDisplay()) return 1;
  return 0;
}

}  // namespace rt::platform
