// A Windows program that calls both public operations of frmAbout, so that
// the checks can see them linked against the real registry, program start
// and file search. Nothing in Pellorn.exe calls them, so its linker drops them.
#include "about/frmabout.h"
#include "app/identity.h"
#include "rt/program.h"

int main() {
  rt::Program program(app::Info());
  if (const int status = program.Open()) return status;
  rt::Instance<frmAbout>().StartSysInfo();
  return 0;
}
