// The forms take no text, so the program needs no input method. FLTK opens
// one with the display, unasked, and opening it loads Xlib's locale
// database and compose table: more than a third of the start-up's work.
// The link wraps FLTK's call (see CMakeLists.txt) with this refusal; FLTK
// then reads keys with XLookupString, which is all that Enter, Esc, Space,
// the arrows, F10, Alt and Ctrl+C need.
#include <X11/Xlib.h>

extern "C" XIM __wrap_XOpenIM(Display*, struct _XrmHashBucketRec*, char*, char*) { return nullptr; }
