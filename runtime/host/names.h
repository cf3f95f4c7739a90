// The one case rule of the host's stand-ins for Windows: registry key and
// value names and file names all compare without regard to case, the same way.
#pragma once

#include <string_view>

#include "rt/text.h"

namespace rt::host {

// The upper-case form of one UTF-16 unit: the letters of ASCII, Latin-1,
// Latin Extended-A, Greek, Cyrillic and the full-width Latin forms. Every
// other unit, surrogates included, is its own upper case.
char16_t UpperCase(char16_t c);

// A name in the form it is compared in.
Text FoldCase(std::u16string_view name);

}  // namespace rt::host
