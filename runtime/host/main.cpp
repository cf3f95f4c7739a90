// The host program's entry: the registry hive, the display, then the application.
#include "display.h"
#include "hive.h"

int main() {
  if (!rt::host::LoadHiveFromEnvironment()) return 2;
  if (!rt::host::OpenDisplay()) return 1;
  return rt::RunApplication();
}
