// The Windows message box: the system's own, modal to the active form.
#include "form_peer.h"
#include "rt/platform.h"

namespace rt::platform {

// With a form, the box is owned by it: the native box disables its owner
// itself, and enables and activates it again as it closes. With none, the
// box is a window of its own, which Alt+Tab and the taskbar reach, modal to
// the thread's windows (MB_TASKMODAL); either way it asks to come to the
// front, and the system may flash its taskbar button instead.
MessageResult ShowMessageBox(const Text& prompt, MessageButtons /*only Ok*/, const Text& title, FormPeer* owner) {
  MessageBoxW(owner ? win32::WindowOf(*owner) : nullptr, win32::Wide(prompt).c_str(), win32::Wide(title).c_str(),
              MB_OK | MB_SETFOREGROUND | (owner ? 0 : MB_TASKMODAL));
  return MessageResult::Ok;
}

}  // namespace rt::platform
