// The host program's entry: open the display, then run the application.
#include "display.h"

int main() {
  if (!rt::host::OpenDisplay()) return 1;
  return rt::RunApplication();
}
