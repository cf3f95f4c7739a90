// A Windows program that calls both public operations of frmAbout, so that
// the checks can see them linked against the real registry, program start
// and file search. Nothing in Pellorn.exe calls them, so its linker drops them.
#include <windows.h>

#include "about/frmabout.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  rt::Instance<frmAbout>().StartSysInfo();
  return 0;
}
