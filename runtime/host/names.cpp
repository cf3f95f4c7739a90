// The case rule shared by the registry hive and the Windows paths.
#include "names.h"

namespace rt::host {
namespace {

// Pairs in which the upper-case letter comes first and its lower case next.
bool InPairedRange(char16_t c) {
  return (c >= 0x0100 && c <= 0x012F) || (c >= 0x0132 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177);
}

// Pairs in which the lower case comes first (odd upper, even lower).
bool InOffsetPairedRange(char16_t c) { return (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E); }

}  // namespace

char16_t UpperCase(char16_t c) {
  if (c < 0x80) return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
  if (c == 0xFF) return 0x0178;
  if (InPairedRange(c)) return static_cast<char16_t>(c & ~1u);
  if (InOffsetPairedRange(c)) return (c & 1u) ? c : static_cast<char16_t>(c - 1);
  if ((c >= 0x03B1 && c <= 0x03C1) || (c >= 0x03C3 && c <= 0x03CB)) return static_cast<char16_t>(c - 0x20);  // Greek
  if (c >= 0x0430 && c <= 0x044F) return static_cast<char16_t>(c - 0x20);                                   // Cyrillic
  if (c >= 0x0450 && c <= 0x045F) return static_cast<char16_t>(c - 0x50);
  if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<char16_t>(c - 0x20);  // full-width Latin
  return c;
}

Text FoldCase(std::u16string_view name) {
  Text folded(name);
  for (char16_t& c : folded) c = UpperCase(c);
  return folded;
}

}  // namespace rt::host
