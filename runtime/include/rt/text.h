// Text as the forms and operations see it: UTF-16, converted only at the
// edges (UTF-8 for the host toolkit, the ANSI code page at the registry).
#pragma once

#include <string>
#include <string_view>

namespace rt {

using Text = std::u16string;

// Lossless conversions between UTF-16 and UTF-8. Unpaired surrogates and
// invalid UTF-8 sequences become U+FFFD.
std::string ToUtf8(std::u16string_view text);
Text FromUtf8(std::string_view utf8);

// The length of the well-formed UTF-8 sequence at the start of `utf8`, or 0
// when none starts there (an overlong form, a surrogate, a code point past
// U+10FFFF, a stray or missing continuation byte).
std::size_t Utf8SequenceLength(std::string_view utf8);

// The code point of the well-formed sequence of `length` bytes (as
// Utf8SequenceLength gives it, not 0) at the start of `utf8`.
char32_t Utf8CodePoint(std::string_view utf8, std::size_t length);

// Text as ISO 8859-1, the X protocol's STRING: what it cannot hold becomes
// '?'. FitsLatin1 says whether it holds all of `text`.
std::string ToLatin1(std::u16string_view text);
bool FitsLatin1(std::u16string_view text);

// Text as little-endian UTF-16 bytes, as files and the registry hold it. An
// odd last byte is dropped.
std::string ToUtf16Le(std::u16string_view text);
Text FromUtf16Le(std::string_view bytes);

// Captions are plain text on every control. A toolkit that reads some
// characters of a caption as marks (a shortcut's '&', a symbol's '@') is
// given each of `marks` doubled, which it shows as it stands.
Text LiteralCaption(std::u16string_view caption, std::u16string_view marks);

// The conversions through the system's ANSI code page, ToAnsi and FromAnsi,
// are a platform service (rt/platform.h); rt/registry.h, whose text they
// carry, brings them along.

}  // namespace rt
