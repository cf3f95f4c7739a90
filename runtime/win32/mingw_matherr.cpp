// The C runtime's handler of errors in its mathematical functions. The
// mingw-w64 start-up installs one that prints to the standard error stream,
// which a program without a console does not have, and links fprintf for
// it. This one does what that one does after printing: it lets the function
// set errno and return its usual result. Built for mingw-w64 only.
#include <math.h>

extern "C" int _matherr(struct _exception*) { return 0; }
