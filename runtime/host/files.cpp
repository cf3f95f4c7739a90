// The program keeps no state and writes no file, and nothing it links may
// do so on its behalf. FLTK opens files only for its preferences, which it
// reads from HOME and /etc and writes back (creating ~/.fltk) as soon as a
// widget asks for an option. The link wraps FLTK's file calls (see
// CMakeLists.txt) with these refusals, so its options keep their defaults
// and no folder or file is made.
#include <cerrno>
#include <cstdio>

extern "C" {

FILE* __wrap_fl_fopen(const char*, const char*) {
  errno = EACCES;
  return nullptr;
}

char __wrap_fl_make_path(const char*) { return 0; }

void __wrap_fl_make_path_for_file(const char*) {}

}  // extern "C"
