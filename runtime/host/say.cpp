// The program's own lines on standard error, with outside text made
// printable and cut short, and standard descriptors that are never left closed.
#include "say.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "rt/program.h"
#include "rt/text.h"

namespace rt::host {
namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

bool IsBidirectionalControl(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void AppendHex(std::string& out, const char* prefix, unsigned value, int digits) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += prefix;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

}  // namespace

std::string Printable(std::string_view text, std::size_t maxCharacters) {
  std::string out;
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    if (count == maxCharacters) return out + "...";
    const std::size_t length = Utf8SequenceLength(text.substr(i));
    if (length == 0) {  // a byte that is not UTF-8, by its value
      AppendHex(out, "\\x", static_cast<unsigned char>(text[i]), 2);
      ++i;
      continue;
    }
    const char32_t code = Utf8CodePoint(text.substr(i), length);
    if (IsControl(code))
      AppendHex(out, "\\x", code, 2);  // a C1 control by its code, not its two bytes
    else if (IsBidirectionalControl(code))
      AppendHex(out, "\\u", code, 4);
    else
      out.append(text, i, length);
    i += length;
  }
  return out;
}

void Say(std::string_view line) {
  const std::string text = ToUtf8(AppTitle()) + ": " + std::string(line) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void OpenClosedStandardStreams() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number, which is this one: those below it are open.
    const int opened = open("/dev/null", O_RDWR);
    if (opened > STDERR_FILENO) close(opened);
  }
}

}  // namespace rt::host
