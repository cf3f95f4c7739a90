// With mingw-w64 and a static libstdc++, the first std::string or
// std::vector pulls in the library's functexcept.o. It raises the library's
// own exceptions (length_error, logic_error, out_of_range and the rest), and
// with them come the copy-on-write exception strings and both string
// instantiations: about half of the executable. This file defines the five
// raising helpers that this program's code reaches, so the linker never
// takes that file. They end the program the way every error that escapes
// event code ends it: one message box with the application title, then
// failure status (rt::EndOnError). Built for mingw-w64 only.
//
// Why that is sound: each of them reports a caller's mistake, never a
// condition of the machine or of the user's input, and none of them can
// happen here.
// - __throw_length_error, __throw_bad_alloc, __throw_bad_array_new_length:
//   a string or vector asked to grow past max_size(), or an allocator asked
//   for more than it can count. The program's texts are captions, registry
//   values and paths; none comes near 2 GiB. An allocation that merely fails
//   is not among them: operator new still throws std::bad_alloc itself.
// - __throw_logic_error: a string built from a null pointer. Every string
//   here is built from a literal, another string or a length-checked buffer.
// - __throw_out_of_range_fmt: a position past the end, from at(), substr(),
//   insert() or replace(). The only such call is an insert at position 0.
// The runtime's own failures are rt::Error, which derives from
// std::exception alone, and still reach their handlers as before.
#include "rt/forms.h"

namespace std {

[[noreturn]] void __throw_bad_alloc() { rt::EndOnError("out of memory"); }
[[noreturn]] void __throw_bad_array_new_length() { rt::EndOnError("out of memory"); }
[[noreturn]] void __throw_length_error(const char*) { rt::EndOnError("out of memory"); }
[[noreturn]] void __throw_logic_error(const char*) { rt::EndOnError("invalid argument"); }
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) { rt::EndOnError("subscript out of range"); }

}  // namespace std
