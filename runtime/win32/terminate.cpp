// With mingw-w64, an uncaught exception goes to libstdc++'s verbose terminate
// handler, which demangles the exception's type and prints it to stderr. A
// GUI program has no stderr, and the demangler and printf it brings are a
// third of the executable. Every entry from Windows catches what event code
// raises, so this runs only on an error of the runtime itself; it ends the
// program through the program's own message, never the C runtime's abort
// box. Built for mingw-w64 only.
#include "rt/forms.h"

namespace __gnu_cxx {

void __verbose_terminate_handler() { rt::EndOnError("unexpected error"); }

}  // namespace __gnu_cxx
