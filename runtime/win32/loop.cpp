// The Windows program's life: what opens before any window (nothing: the
// controls are made as the first form loads), the message loop, and the end.
#include "form_peer.h"

#include <cstdlib>

#include "rt/platform.h"

namespace rt::platform {

int Open() { return 0; }

void WaitForEvents() {
  MSG message;
  const BOOL got = GetMessageW(&message, nullptr, 0, 0);
  if (got == 0 || got == -1) EndProgram(got == 0 ? 0 : 1);
  if (win32::PreTranslate(message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

// At once: no destructor or DLL detach runs, and the system destroys the windows.
void EndProgram(int status) {
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  std::_Exit(status);  // not reached; says so to the compiler
}

}  // namespace rt::platform
