// The ANSI code page on the host, through the C library's iconv: Windows-1252
// unless a test selects another.
#include <errno.h>
#include <iconv.h>

#include <functional>
#include <string>

#include "text.h"
#include "rt/error.h"
#include "rt/platform.h"

namespace rt::host {
namespace {

unsigned g_codePage = 1252;

std::string IconvName(unsigned codePage) { return codePage == 65001 ? "UTF-8" : "CP" + std::to_string(codePage); }

// The five bytes that Windows-1252 assigns no character. Windows converts
// them to and from the control characters of the same number, U+0081 and so
// on; iconv refuses them.
bool Unassigned1252(unsigned code) { return code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D; }

// What stands for a unit that cannot be converted: `unit` holds its bytes.
using Fallback = std::function<std::string(std::string_view unit)>;

// One conversion descriptor, closed when it goes.
class Converter {
 public:
  Converter(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw Error(ErrorKind::NotAvailable, "no conversion from " + from + " to " + to);
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts all of `in`, and ends the output in the converter's initial
  // state. Where a unit of `unit` bytes cannot be converted, skips it and
  // appends what `fallback` gives for it.
  std::string Run(const std::string& in, std::size_t unit, const Fallback& fallback) {
    std::string out;
    char* from = const_cast<char*>(in.data());
    std::size_t left = in.size();
    while (left > 0) {
      char buffer[256];
      char* to = buffer;
      std::size_t room = sizeof buffer;
      const std::size_t result = iconv(cd_, &from, &left, &to, &room);
      const int error = result == static_cast<std::size_t>(-1) ? errno : 0;  // before anything can change errno
      out.append(buffer, static_cast<std::size_t>(to - buffer));
      if (error == 0 || error == E2BIG) continue;
      Flush(out);
      const std::size_t skip = std::min(left, unit);
      out += fallback(std::string_view(from, skip));
      from += skip;
      left -= skip;
    }
    Flush(out);
    return out;
  }

 private:
  // Appends what returns the output to the initial state, and resets the
  // converter there.
  void Flush(std::string& out) {
    for (;;) {
      char buffer[64];
      char* to = buffer;
      std::size_t room = sizeof buffer;
      const std::size_t result = iconv(cd_, nullptr, nullptr, &to, &room);
      const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
      out.append(buffer, static_cast<std::size_t>(to - buffer));
      if (error != E2BIG) return;
    }
  }

  iconv_t cd_;
};

// A byte that cannot be converted from the code page: U+0081 and the like
// for the five that 1252 leaves unassigned, else U+FFFD.
std::string FromAnsiFallback(unsigned codePage, std::string_view unit) {
  const unsigned code = static_cast<unsigned char>(unit[0]);
  return codePage == 1252 && Unassigned1252(code) ? ToUtf16Le(std::u16string(1, char16_t(code))) : std::string("\xFD\xFF");
}

Text ConvertFromAnsi(unsigned codePage, Converter& converter, std::string_view ansi) {
  return FromUtf16Le(converter.Run(std::string(ansi), 1, [codePage](std::string_view unit) {
    return FromAnsiFallback(codePage, unit);
  }));
}

// Windows' ANSI code pages of one byte a character. Leaving out 1255 and
// 1258, whose converters in the C library join a letter and the mark after
// it into one character, each byte of these converts on its own.
bool OneBytePerCharacter(unsigned codePage) {
  return codePage == 874 || (codePage >= 1250 && codePage <= 1257 && codePage != 1255);
}

// The code page's character for each byte, made from iconv's once, when the
// code page has one byte a character: decoding is then a look-up, with no
// call to iconv. Empty otherwise.
const Text& ByteTable() {
  static Text table;
  static unsigned madeFor = 0;
  if (madeFor == g_codePage) return table;
  table.clear();
  madeFor = g_codePage;
  if (!OneBytePerCharacter(g_codePage)) return table;
  Converter converter("UTF-16LE", IconvName(g_codePage));
  Text made;
  for (unsigned byte = 0; byte < 256; ++byte) {
    const Text character = ConvertFromAnsi(g_codePage, converter, std::string(1, static_cast<char>(byte)));
    if (character.size() != 1) return table;  // not one byte a character after all: iconv decodes
    made += character;
  }
  table = std::move(made);
  return table;
}

}  // namespace

void SetAnsiCodePage(unsigned codePage) {
  Converter probe(IconvName(codePage), "UTF-16LE");  // refuses a code page iconv does not know
  g_codePage = codePage;
}

unsigned AnsiCodePage() { return g_codePage; }

}  // namespace rt::host

namespace rt {

std::string ToAnsi(std::u16string_view text) {
  const bool is1252 = host::g_codePage == 1252;
  return host::Converter(host::IconvName(host::g_codePage), "UTF-16LE")
      .Run(ToUtf16Le(text), 2, [is1252](std::string_view unit) {
        const unsigned code = unit.size() == 2 ? static_cast<unsigned char>(unit[0]) | static_cast<unsigned char>(unit[1]) << 8 : 0;
        return is1252 && host::Unassigned1252(code) ? std::string(1, static_cast<char>(code)) : std::string("?");
      });
}

Text FromAnsi(std::string_view ansi) {
  const Text& table = host::ByteTable();
  if (table.empty()) {
    host::Converter converter("UTF-16LE", host::IconvName(host::g_codePage));
    return host::ConvertFromAnsi(host::g_codePage, converter, ansi);
  }
  Text text(ansi.size(), u'\0');
  for (std::size_t i = 0; i < ansi.size(); ++i) text[i] = table[static_cast<unsigned char>(ansi[i])];
  return text;
}

}  // namespace rt
