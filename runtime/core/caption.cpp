// Captions shown as they stand, on toolkits that read marks in them.
#include "rt/text.h"

namespace rt {

Text LiteralCaption(std::u16string_view caption, std::u16string_view marks) {
  Text text;
  for (char16_t c : caption) {
    text += c;
    if (marks.find(c) != std::u16string_view::npos) text += c;
  }
  return text;
}

}  // namespace rt
