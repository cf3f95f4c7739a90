// What each platform implements for the forms engine. Only the runtime
// includes this; forms and operations use rt/forms.h.
#pragma once

#include <cstddef>
#include <memory>

#include "rt/forms.h"

namespace rt {

// The native window and controls of one loaded form. Destroying the peer
// destroys them, and ends its modality.
// Peers apply what the forms engine decides (rt/layout.h, rt/keys.h) and
// report what happens back through Form's On... functions.
class FormPeer {
 public:
  virtual ~FormPeer() = default;
  virtual void SetCaption(const Text& caption) = 0;
  virtual void SetControlCaption(std::size_t control, const Text& caption) = 0;
  // `owner` is the form a modal form belongs to, or null.
  virtual void Show(ShowMode mode, FormPeer* owner) = 0;
  // A disabled window takes no input; the engine enables it again before the
  // modal window that disabled it goes.
  virtual void SetEnabled(bool enabled) = 0;
  // Brings the window forward with the keyboard focus, on the control that
  // Form::OnActivate() names.
  virtual void Activate() = 0;
};

namespace platform {

// What the platform needs before any window: 0, or the status to exit with
// after a one-line message.
int Open();

// Creates the form's window and controls, hidden. Clicks and close requests
// go back to `form`.
std::unique_ptr<FormPeer> CreateFormPeer(Form& form);

// Blocks until at least one event has been handled.
void WaitForEvents();

// A modal box over `owner`, the active form's peer, or over no window when
// no form is loaded. The engine has disabled every other form; the box
// disables its owner itself while it shows, and enables it again before it
// goes, so that the owner takes the activation back (as a native modal box
// does).
MessageResult ShowMessageBox(const Text& prompt, MessageButtons buttons, const Text& title, FormPeer* owner);

// Ends the process at once with `status`.
[[noreturn]] void EndProgram(int status);

}  // namespace platform
}  // namespace rt
