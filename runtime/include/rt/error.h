// The runtime's one error type, and the rule every layer follows when
// something fails.
//
// - Status codes. The registry functions (rt/platform.h) return Windows'
//   status codes and raise nothing, as the registry does: a missing key or
//   value is an answer, not an error. GetKeyValue turns a status into its
//   Boolean result and an empty text. The message box returns the button
//   pressed.
// - rt::Error. Every other failure is raised as an rt::Error, with the kind
//   that says what failed: starting a program and searching for a file
//   (rt/platform.h), a value GetKeyValue cannot read as text, a control a
//   form does not have (rt/forms.h), a form design that breaks its rules,
//   at load (rt/design.h), an icon file that cannot be decoded
//   (rt/icon.h), a window the system cannot create (OutOfMemory), a platform
//   service that cannot be provided here (NotAvailable: a code page the text
//   conversion does not know), and, on the host, a registry hive that cannot
//   be loaded (RegistryHive). Nothing in the runtime raises any other type.
//   The one other exception that can arrive is the language's own
//   std::bad_alloc, when memory runs out; the layer that can say what ran
//   out turns it into an rt::Error (the hive does, naming its file).
// - Not available. A platform that cannot provide a service, or a part of
//   one, raises NotAvailable rather than a kind that blames the caller's
//   argument; StartSysInfo's one message covers it like any other failure.
// - Handlers. StartSysInfo is the program's one handler: it catches rt::Error
//   and std::bad_alloc from everything it calls, and turns either into its
//   one message. The host's start-up loads the registry hive once, before
//   any window, and turns its rt::Error into one line on stderr and exit
//   status 2. An error that no handler catches is a fault of the program:
//   each platform's dispatch catches it at its boundary (the window
//   procedure, the toolkit's callbacks) and hands it to
//   rt::EndOnEscapedError (rt/forms.h), which shows it in one message box
//   and ends the program with status 1.
// - Exit statuses: 0 when the program ends by its OK, its last window's
//   close, or End(); 1 after an escaped error's message, and on the host
//   without a display or when its X connection is lost; 2 when the host's
//   registry hive cannot be loaded; 3 on the host for an exception that
//   escapes even the runtime (one line, "cannot go on"). On Windows such an
//   exception ends through the escaped error's message, status 1, since a
//   GUI program there has nowhere to print a line.
// - Done without, silently. What only changes how a window looks (an icon or
//   a font that cannot be made: the window goes on without it, in the
//   default font), and a copy to the clipboard while another program holds
//   it (nothing is pasted, and the user copies again). The user can do
//   nothing about either, and the program logs nothing. Nothing else may
//   fail silently.
#pragma once

#include <exception>
#include <string>

namespace rt {

enum class ErrorKind {
  InvalidArgument,
  Overflow,
  BadFileName,
  FileNotFound,
  PermissionDenied,
  RegistryHive,  // the host's hive file cannot be read, or is not a valid one
  OutOfMemory,  // memory, or the system's window resources
  NotAvailable,  // a platform service (rt/platform.h) this platform cannot provide
};

// The plain description of an error kind, e.g. "file not found".
const char* DescriptionOf(ErrorKind kind);

// Derives from std::exception alone and keeps its own text, so raising one
// needs nothing of the standard library's exception classes.
class Error : public std::exception {
 public:
  explicit Error(ErrorKind kind);
  Error(ErrorKind kind, std::string description);
  ErrorKind Kind() const noexcept { return kind_; }
  const char* what() const noexcept override { return description_.c_str(); }

 private:
  ErrorKind kind_;
  std::string description_;
};

}  // namespace rt
