// UTF-16 as UTF-8 and as little-endian bytes, both ways, and as Latin-1.
#include <cstdint>

#include "rt/text.h"

namespace rt {
namespace {

// Converts between UTF-16 units and UTF-8, Latin-1 or little-endian bytes, reporting no failure to
// the caller. Broken UTF-8 and unpaired surrogates become this character in the UTF-8 conversions,
// while Latin-1 output uses '?'. UTF-8 is decoded in two steps: a length check that accepts only
// well-formed sequences, then bit extraction that relies on that check.
constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendUtf16(Text& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    // U+1F600 leaves 0xF600: its top ten bits, 0x3D, give D83D and its low ten, 0x200, give DE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

}  // namespace

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      // The increment consumes the low half, so the loop does not meet it again as an unpaired
      // surrogate.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::string ToLatin1(std::u16string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A surrogate pair is one character, and one '?'.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
    bytes += c <= 0xFF ? static_cast<char>(c) : '?';
  }
  return bytes;
}

bool FitsLatin1(std::u16string_view text) {
  for (char16_t c : text)
    if (c > 0xFF) return false;
  return true;
}

std::string ToUtf16Le(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

Text FromUtf16Le(std::string_view bytes) {
  Text text;
  text.reserve(bytes.size() / 2);
  // An odd last byte is dropped. The unsigned casts keep bytes above 0x7F from sign-extending into
  // the other half.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
  return text;
}

// Gives the length of the sequence at the start, or 0 when the input is empty, cut short or
// malformed.
std::size_t Utf8SequenceLength(std::string_view utf8) {
  // Past the end this reads 0, which no trail range admits, so truncated sequences fail without
  // separate bounds checks.
  const auto byte = [&](std::size_t i) { return i < utf8.size() ? static_cast<std::uint8_t>(utf8[i]) : 0u; };
  const auto trail = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
    return byte(i) >= low && byte(i) <= high;
  };
  const unsigned lead = byte(0);
  if (utf8.empty()) return 0;
  if (lead < 0x80) return 1;
  // C0 and C1 are left out: they could only begin overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) return trail(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    // After E0 the higher minimum bars overlong forms; after ED the lower maximum bars the
    // surrogates D800 to DFFF.
    const bool second = lead == 0xE0 ? trail(1, 0xA0) : lead == 0xED ? trail(1, 0x80, 0x9F) : trail(1);
    return second && trail(2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    // Likewise F0 must reach 0x10000, and F4 must not pass 0x10FFFF.
    const bool second = lead == 0xF0 ? trail(1, 0x90) : lead == 0xF4 ? trail(1, 0x80, 0x8F) : trail(1);
    return second && trail(2) && trail(3) ? 4 : 0;
  }
  return 0;
}

// Needs a length from 1 to 4 that Utf8SequenceLength gave for these bytes; nothing is checked
// here. E2 82 AC starts as 2, then becomes 0x82, then 0x20AC.
char32_t Utf8CodePoint(std::string_view utf8, std::size_t length) {
  static constexpr std::uint8_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t c = static_cast<std::uint8_t>(utf8[0]) & kLeadBits[length];
  for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<std::uint8_t>(utf8[k]) & 0x3F);
  return c;
}

Text FromUtf8(std::string_view utf8) {
  Text out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t length = Utf8SequenceLength(utf8.substr(i));
    if (length == 0) {
      AppendUtf16(out, kReplacement);
      // Skips one byte only, so E2 41 yields the replacement and then 'A'.
      ++i;
      continue;
    }
    AppendUtf16(out, Utf8CodePoint(utf8.substr(i), length));
    i += length;
  }
  return out;
}

}  // namespace rt
