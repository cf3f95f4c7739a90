// The Windows message box: the system's own, modal to the active form.
#include "form_peer.h"
#include "rt/platform.h"

namespace rt::platform {

MessageResult ShowMessageBox(const Text& prompt, MessageButtons /*only Ok*/, const Text& title, FormPeer* owner) {
  const HWND window = owner ? win32::WindowOf(*owner) : win32::HiddenOwner();
  // The native box disables its owner itself, and enables and activates it
  // again as it closes.
  MessageBoxW(window, win32::Wide(prompt).c_str(), win32::Wide(title).c_str(), MB_OK | MB_SETFOREGROUND);
  return MessageResult::Ok;
}

}  // namespace rt::platform
