// The program's own lines on standard error. Each names the program and is
// one line; outside text in it (a file's or display's name, a reason given
// elsewhere, a piece of a file) is shown through Printable, so no byte of it
// can act on the terminal and no line grows with what it quotes.
#pragma once

#include <string>
#include <string_view>

namespace rt::host {

// How many characters of an outside text a line shows at most.
inline constexpr std::size_t kOutsideTextCharacters = 200;

// `text` as it may be shown on a terminal: control characters (C0, DEL and
// C1) and bytes that are not UTF-8 as \xNN, the bidirectional controls
// (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069), which would
// reorder what follows them, as \uNNNN, and, past `maxCharacters`
// characters, cut off with "...".
std::string Printable(std::string_view text, std::size_t maxCharacters = kOutsideTextCharacters);

// Writes "<title>: <line>\n" at once.
void Say(std::string_view line);

// Opens each of the standard descriptors 0 to 2 that is closed onto
// /dev/null, so that no file or connection opened later takes its number
// and gets the lines meant for standard error. First thing at start.
void OpenClosedStandardStreams();

}  // namespace rt::host
