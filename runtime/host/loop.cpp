// The host program's life: what opens before any window (standard
// descriptors that are closed, the line an uncaught exception gets, the
// signals that end it, the registry hive, then the display), the event loop,
// and the end, with the X session's (the clipboard handed over).
#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <cstdio>
#include <cstdlib>

#include "display.h"
#include "hive.h"
#include "rt/platform.h"
#include "say.h"
#include "signals.h"
#include "terminate.h"
#include "window.h"

namespace rt::platform {

int Open() {
  host::OpenClosedStandardStreams();
  host::ReportTermination();
  host::EndOnSignals();
  if (!host::LoadHiveFromEnvironment()) return 2;
  if (!host::OpenDisplay()) return 1;
  host::EndOnSignalsThroughTheLoop();
  return 0;
}

void WaitForEvents() { Fl::wait(); }

void EndProgram(int status) {
  while (Fl_Window* window = Fl::first_window()) window->hide();
  host::EndSession();
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace rt::platform
