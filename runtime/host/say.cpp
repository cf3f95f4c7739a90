#include "say.h"

#include <cstdio>

#include "rt/program.h"
#include "rt/text.h"

namespace rt::host {

std::string Printable(std::string_view text, std::size_t maxCharacters) {
  std::string out;
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    if (count == maxCharacters) return out + "...";
    const std::size_t length = Utf8SequenceLength(text.substr(i));
    const auto lead = static_cast<unsigned char>(text[i]);
    const bool c1 = length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (length == 0 || lead < 0x20 || lead == 0x7F || c1) {
      static constexpr char kDigits[] = "0123456789abcdef";
      const auto shown = c1 ? static_cast<unsigned char>(text[i + 1]) : lead;  // a C1 control by its code
      out += {'\\', 'x', kDigits[shown >> 4], kDigits[shown & 0xF]};
      i += c1 ? 2 : 1;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out;
}

void Say(std::string_view line) {
  const std::string text = ToUtf8(AppTitle()) + ": " + std::string(line) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace rt::host
