// The platform contract: every service a platform implements, each with what
// it promises. runtime/host and runtime/win32 each implement all of it, and a
// check in the tests (tests/contract) shows that they do. Forms and
// operations include the portable API they use instead: rt/forms.h, whose
// engine in runtime/core alone calls the forms, loop, message box and end
// services, and rt/registry.h and rt/shell.h, which include this header.
//
// The services: forms (the peer and its factory), the loop, the message box,
// the registry, program start, file search, text in the ANSI code page, and
// ending the process. Each function is declared on one line from its first
// column, as the check reads them, and has an entry in the check's service
// table (tests/contract/services.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "rt/forms.h"

namespace rt {

// --- Forms ---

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

// Creates the form's window and controls, hidden. Clicks and close requests
// go back to `form`.
std::unique_ptr<FormPeer> CreateFormPeer(Form& form);

// --- The loop ---

// What the platform needs before any window: 0, or the status to exit with
// after a one-line message.
int Open();

// Blocks until at least one event has been handled.
void WaitForEvents();

// --- The message box ---

// A modal box over `owner`, the active form's peer, or over no window when
// no form is loaded. The engine has disabled every other form; the box
// disables its owner itself while it shows, and enables it again before it
// goes, so that the owner takes the activation back (as a native modal box
// does).
MessageResult ShowMessageBox(const Text& prompt, MessageButtons buttons, const Text& title, FormPeer* owner);

// --- Ending the process ---

// Ends the process at once with `status`.
[[noreturn]] void EndProgram(int status);

}  // namespace platform

// --- The registry ---
// Windows' registry through its three ANSI operations. They return Windows'
// status code (a long: X11 headers take the name Status for a macro) and
// raise nothing; rt/registry.h names the codes, the roots, the access rights
// and the value types.

namespace reg {

using Key = std::intptr_t;  // an open key's handle, or a root

// Opens subkey `path` (ANSI) of `parent`. On success `result` is a new handle
// to close; otherwise `result` is unchanged.
long OpenKey(Key parent, const std::string& path, std::uint32_t options, std::uint32_t access, Key& result);

// Reads value `name` (ANSI, "" for the default value) into `data`, `size`
// bytes at most. On success `type` and `size` describe the data; text values
// arrive in the ANSI code page. kMoreData when the data do not fit.
long QueryValue(Key key, const std::string& name, std::uint32_t& type, std::uint8_t* data, std::uint32_t& size);

long CloseKey(Key key);

}  // namespace reg

// --- Program start and file search ---
// Both follow Windows path rules on every platform: '\' separates components
// and names match without regard to case.

enum class WindowStyle { Hide = 0, NormalFocus = 1, MinimizedFocus = 2, MaximizedFocus = 3 };

// Starts exactly the program file that `path` names, with no command-line
// parsing and no shell, and returns its task id at once without waiting.
// Raises rt::Error: InvalidArgument for an empty path, FileNotFound when no
// such program file exists (a path ending in a separator names a folder),
// PermissionDenied when it may not be run.
long StartProgram(const Text& path, WindowStyle style);

// The name of the first ordinary file matching `pattern` ('*' and '?' in its
// last component; a folder alone stands for any file in it), or the empty
// text when none does. Raises rt::Error (BadFileName) on a malformed pattern.
Text FindFile(const Text& pattern);

// --- Text in the ANSI code page ---

// Conversions through the system's ANSI code page, the only place text
// changes encoding on its way to and from the registry. Characters the code
// page cannot represent become '?'. Raises rt::Error (NotAvailable) when the
// platform has no conversion for its code page.
std::string ToAnsi(std::u16string_view text);
Text FromAnsi(std::string_view ansi);

}  // namespace rt
