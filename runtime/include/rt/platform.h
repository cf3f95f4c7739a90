// What each platform implements for the forms engine. Only the runtime
// includes this; forms and operations use rt/forms.h.
#pragma once

#include <cstddef>
#include <memory>

#include "rt/forms.h"

namespace rt {

// The native window and controls of one loaded form. Destroying the peer
// destroys them, and ends its modality.
class FormPeer {
 public:
  virtual ~FormPeer() = default;
  virtual void SetCaption(const Text& caption) = 0;
  virtual void SetControlCaption(std::size_t control, const Text& caption) = 0;
  virtual void Show(ShowMode mode) = 0;
};

namespace platform {

// Creates the form's window and controls, hidden. Clicks and close requests
// go back to `form`.
std::unique_ptr<FormPeer> CreateFormPeer(Form& form);

// Blocks until at least one event has been handled.
void WaitForEvents();

MessageResult ShowMessageBox(const Text& prompt, MessageButtons buttons, const Text& title);

[[noreturn]] void EndProgram();

}  // namespace platform
}  // namespace rt
