// With mingw-w64, an uncaught exception goes to libstdc++'s verbose terminate
// handler, which demangles the exception's type and prints it to stderr. A
// GUI program has no stderr, and the demangler and printf it brings are a
// third of the executable. This handler ends the program the same way,
// without the message. Built for mingw-w64 only.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
