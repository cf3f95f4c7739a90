// Calls frmAbout::StartSysInfo once on the real host platform, for the window
// tests: no control of the program calls it.
#include <cstdio>

#include "about/frmabout.h"
#include "app/identity.h"
#include "rt/program.h"

int main() {
  rt::Program program(app::Info());
  if (const int status = program.Open()) return status;
  rt::Instance<frmAbout>().StartSysInfo();
  std::puts("returned");
  return 0;
}
