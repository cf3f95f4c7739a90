// The host program's entry: the registry hive, the display, then the
// application; at its end, the X session's end (the clipboard handed over).
#include "display.h"
#include "hive.h"
#include "terminate.h"
#include "x11_window.h"

int main() {
  rt::host::ReportTermination();
  if (!rt::host::LoadHiveFromEnvironment()) return 2;
  if (!rt::host::OpenDisplay()) return 1;
  const int status = rt::RunApplication();
  rt::host::EndSession();
  return status;
}
