// The ANSI code page on the host, through the C library's iconv: Windows-1252
// unless a test selects another.
#include <errno.h>
#include <iconv.h>

#include <string>

#include "ansi.h"
#include "rt/error.h"
#include "rt/text.h"

namespace rt::host {
namespace {

unsigned g_codePage = 1252;

std::string IconvName(unsigned codePage) { return codePage == 65001 ? "UTF-8" : "CP" + std::to_string(codePage); }

// One conversion descriptor, closed when it goes.
class Converter {
 public:
  Converter(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw Error(ErrorKind::InvalidArgument, "no conversion from " + from + " to " + to);
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts all of `in`; where a unit of `unit` bytes cannot be converted,
  // skips it and appends `replacement`.
  std::string Run(const std::string& in, std::size_t unit, const std::string& replacement) {
    std::string out;
    char buffer[256];
    char* from = const_cast<char*>(in.data());
    std::size_t left = in.size();
    while (left > 0) {
      char* to = buffer;
      std::size_t room = sizeof buffer;
      const std::size_t result = iconv(cd_, &from, &left, &to, &room);
      out.append(buffer, static_cast<std::size_t>(to - buffer));
      if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
        out += replacement;
        const std::size_t skip = std::min(left, unit);
        from += skip;
        left -= skip;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

void SetAnsiCodePage(unsigned codePage) {
  Converter probe(IconvName(codePage), "UTF-16LE");  // refuses a code page iconv does not know
  g_codePage = codePage;
}

unsigned AnsiCodePage() { return g_codePage; }

}  // namespace rt::host

namespace rt {

std::string ToAnsi(std::u16string_view text) {
  return host::Converter(host::IconvName(host::g_codePage), "UTF-16LE").Run(ToUtf16Le(text), 2, "?");
}

Text FromAnsi(std::string_view ansi) {
  return FromUtf16Le(
      host::Converter("UTF-16LE", host::IconvName(host::g_codePage)).Run(std::string(ansi), 1, "\xFD\xFF"));
}

}  // namespace rt
