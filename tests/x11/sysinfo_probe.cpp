// Calls frmAbout::StartSysInfo once on the real host platform, for the window
// tests: no control of the program calls it.
#include <cstdio>

#include "about/frmabout.h"
#include "display.h"
#include "hive.h"

int main() {
  if (!rt::host::LoadHiveFromEnvironment()) return 2;
  if (!rt::host::OpenDisplay()) return 1;
  rt::Instance<frmAbout>().StartSysInfo();
  std::puts("returned");
  return 0;
}
