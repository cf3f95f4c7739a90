// The program's own lines on standard error. Each names the program and is
// one line; outside text in it (a file's or display's name, a reason given
// elsewhere) is shown through Printable, so no byte of it can act on the
// terminal.
#pragma once

#include <string>
#include <string_view>

namespace rt::host {

// `text` as it may be shown on a terminal: control characters (C0, DEL and
// C1) and bytes that are not UTF-8 as \xNN, and, past `maxCharacters`
// characters, cut off with "...".
std::string Printable(std::string_view text, std::size_t maxCharacters = std::string::npos);

// Writes "<title>: <line>\n" at once.
void Say(std::string_view line);

}  // namespace rt::host
