// Reading a hive file and parsing the registry editor's export format into a
// Hive.
#include "hive_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "names.h"
#include "rt/error.h"
#include "rt/registry.h"
#include "say.h"

namespace rt::host {
namespace {

// How much of the file's text a message shows.
constexpr std::size_t kExcerpt = 40;

[[noreturn]] void FailFile(const std::string& name, const std::string& why) {
  throw Error(ErrorKind::RegistryHive, Printable(name) + ": " + why);
}

// What a file that is not a regular file is, for its message.
std::string NotRegular(mode_t mode) {
  if (S_ISDIR(mode)) return std::strerror(EISDIR);  // as reading one would say
  const char* what = S_ISFIFO(mode)   ? "a FIFO"
                     : S_ISCHR(mode)  ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                     : S_ISSOCK(mode) ? "a socket"
                                      : "another kind of file";
  return std::string("not a regular file but ") + what;
}

std::string TooLarge() {
  return "larger than " + std::to_string(kMaxHiveFileSize >> 30) + " GiB, the most a hive file may hold";
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

bool IsHex(std::string_view digits, std::size_t maxLength) {
  return !digits.empty() && digits.size() <= maxLength &&
         digits.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// The 128 characters of ASCII.
const std::string kAscii = [] {
  std::string ascii(128, '\0');
  for (int c = 0; c < 128; ++c) ascii[c] = static_cast<char>(c);
  return ascii;
}();

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// UTF-16LE bytes that are all ASCII as UTF-8, which is then one byte a
// character; false, with `out` undefined, for any other.
bool NarrowAscii(std::string_view utf16, std::string& out) {
  if (utf16.size() % 2) return false;
  out.resize(utf16.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char low = utf16[2 * i];
    if (utf16[2 * i + 1] != '\0' || static_cast<unsigned char>(low) >= 0x80) return false;
    out[i] = low;
  }
  return true;
}

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

class Parser {
 public:
  Parser(std::string bytes, const std::string& name) : name_(Printable(name)), text_(std::move(bytes)) { Detect(); }

  Hive Parse() {
    std::string line;
    bool headerSeen = false;
    while (NextLine(line)) {
      const std::string trimmed = Trim(line);
      const bool afterHeader = afterKeyHeader_;
      afterKeyHeader_ = false;
      if (!headerSeen) {
        if (trimmed.empty()) continue;
        if (trimmed == "REGEDIT4") {
          regedit4_ = true;
        } else if (trimmed != "Windows Registry Editor Version 5.00") {
          Fail("not a registry file: the first line must be \"Windows Registry Editor Version 5.00\" or \"REGEDIT4\"");
        }
        headerSeen = true;
        continue;
      }
      if (trimmed.empty()) continue;
      if (trimmed == ";!read-only") {
        if (!current_) Fail(";!read-only outside a key");
        if (!afterHeader) Fail(";!read-only must stand on the line right after its key's header");
        hive_.SetReadOnly(*current_);
        continue;
      }
      if (trimmed[0] == ';') continue;
      if (trimmed[0] == '[') {
        KeyHeader(trimmed);
        continue;
      }
      ValueLine(trimmed);
    }
    if (!headerSeen)
      throw Error(ErrorKind::RegistryHive, name_ + ": empty file: no \"Windows Registry Editor Version 5.00\" header");
    return std::move(hive_);
  }

 private:
  [[noreturn]] void Fail(const std::string& why) const {
    throw Error(ErrorKind::RegistryHive, name_ + ":" + std::to_string(lineNumber_) + ": " + why);
  }
  // A piece of the file, quoted, as a message may show it.
  static std::string Quote(std::string_view text) { return "\"" + Printable(text, kExcerpt) + "\""; }

  // The file's encoding: UTF-16LE or UTF-8 after their byte-order marks,
  // the ANSI code page for a REGEDIT4 file, else UTF-8. Each line is decoded
  // on its own as it is read, so the text is never held twice: a line break
  // never falls inside a character of any of them (none of Windows' ANSI
  // code pages uses the byte 0x0A inside a character).
  enum class Encoding { kUtf8, kUtf16Le, kAnsi };

  void Detect() {
    const std::string_view bytes = text_;
    asciiAsItStands_ = FromAnsi(kAscii) == FromUtf8(kAscii);
    if (bytes.substr(0, 2) == "\xFF\xFE") {
      encoding_ = Encoding::kUtf16Le;
      next_ = 2;
    } else if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
      next_ = 3;
    } else if (const auto first = bytes.find_first_not_of(" \t\r\n");
               first != std::string_view::npos && bytes.substr(first, 8) == "REGEDIT4") {
      encoding_ = Encoding::kAnsi;
    }
  }

  // The next line's bytes, without its line break; false at the end.
  bool NextLineBytes(std::string_view& bytes) {
    const std::string_view text = text_;
    if (next_ >= text.size()) return false;
    std::size_t end = text.size();
    std::size_t after = end;
    if (encoding_ == Encoding::kUtf16Le) {
      for (std::size_t at = next_; at + 1 < text.size(); at += 2)
        if (text[at] == '\n' && text[at + 1] == '\0') {
          end = at;
          after = at + 2;
          break;
        }
      if (after == text.size() && next_ + 1 >= text.size()) return false;  // only an odd last byte is left
    } else if (const std::size_t lf = text.find('\n', next_); lf != std::string_view::npos) {
      end = lf;
      after = lf + 1;
    }
    bytes = text.substr(next_, end - next_);
    next_ = after;
    return true;
  }

  bool NextLine(std::string& line) {
    std::string_view bytes;
    if (!NextLineBytes(bytes)) return false;
    switch (encoding_) {
      case Encoding::kUtf8: line.assign(bytes); break;
      case Encoding::kUtf16Le:
        if (!NarrowAscii(bytes, line)) line = ToUtf8(FromUtf16Le(bytes));
        break;
      case Encoding::kAnsi:
        if (!asciiAsItStands_ || !IsAscii(bytes)) {
          line = ToUtf8(FromAnsi(bytes));
        } else {
          line.assign(bytes);
        }
        break;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++lineNumber_;
    return true;
  }

  // The path of a header's key, each name checked against Windows' limits
  // as soon as it is read, so a path past them costs no more than the limit.
  KeyPath PathOf(const std::string& header) const {
    const Text text = FromUtf8(header);
    KeyPath path;
    for (std::size_t at = 0; at <= text.size();) {
      const std::size_t end = std::min(text.find(u'\\', at), text.size());
      const std::u16string_view name(text.data() + at, end - at);
      if (path.empty()) {
        path.push_back(FoldCase(name));
        if (!Hive::IsRoot(path.front())) Fail("unknown root key " + Quote(ToUtf8(name)));
      } else {
        if (name.empty()) Fail("empty key name in " + Quote(header));
        if (name.size() > kMaxKeyName)
          Fail("a key name longer than " + std::to_string(kMaxKeyName) + " characters: " + Quote(ToUtf8(name)));
        if (path.size() > kMaxDepth) Fail("a key more than " + std::to_string(kMaxDepth) + " levels below its root");
        path.push_back(FoldCase(name));
      }
      at = end + 1;
    }
    return path;
  }

  void KeyHeader(const std::string& line) {
    if (line.back() != ']') Fail("a key header must end with ']'");
    std::string header = line.substr(1, line.size() - 2);
    const bool remove = !header.empty() && header[0] == '-';
    if (remove) header.erase(0, 1);
    const KeyPath path = PathOf(header);
    if (remove) {
      current_.reset();
      hive_.Remove(path);
      return;
    }
    current_ = hive_.Create(path);
    afterKeyHeader_ = true;
  }

  // A quoted string starting at s[at]; at ends after the closing quote.
  std::string Quoted(const std::string& s, std::size_t& at) {
    std::string out;
    for (++at; at < s.size(); ++at) {
      if (s[at] == '\\' && at + 1 < s.size()) {
        out += s[++at];
      } else if (s[at] == '"') {
        ++at;
        return out;
      } else {
        out += s[at];
      }
    }
    Fail("a quoted string has no closing '\"'");
  }

  void ValueLine(const std::string& line) {
    if (!current_) Fail("a value outside any key");
    std::size_t pos = 0;
    std::string name;
    if (line[0] == '@') {
      pos = 1;
    } else if (line[0] == '"') {
      name = Quoted(line, pos);
    } else {
      Fail("expected a key header, a value or a comment");
    }
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    if (pos >= line.size() || line[pos] != '=') Fail("expected '=' after the value name");
    std::string data = Trim(line.substr(pos + 1));
    // Hex lists continue on the next line after a trailing backslash.
    while (!data.empty() && data.back() == '\\' && data.rfind("hex", 0) == 0) {
      data.pop_back();
      std::string next;
      if (!NextLine(next)) Fail("the file ends inside a continued line");
      data += Trim(next);
    }
    const Text key = FoldCase(FromUtf8(name));
    if (data == "-") {
      hive_.RemoveValue(*current_, key);
      return;
    }
    const HiveValue value = ParseData(data);
    hive_.SetValue(*current_, key, value.type, value.data);
  }

  HiveValue ParseData(const std::string& data) {
    if (!data.empty() && data[0] == '"') {
      std::size_t pos = 0;
      const std::string text = Quoted(data, pos);
      if (!Trim(data.substr(pos)).empty()) Fail("text after the closing '\"'");
      return {reg::kSz, ToUtf16Le(FromUtf8(text + '\0'))};  // with its terminator
    }
    if (data.rfind("dword:", 0) == 0) {
      const std::string digits = data.substr(6);
      if (!IsHex(digits, 8)) Fail("dword: takes one to eight hexadecimal digits");
      const auto number = static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
      return {reg::kDword, {static_cast<char>(number), static_cast<char>(number >> 8),
                            static_cast<char>(number >> 16), static_cast<char>(number >> 24)}};
    }
    std::uint32_t type = reg::kBinary;
    std::size_t pos;
    if (data.rfind("hex:", 0) == 0) {
      pos = 4;
    } else if (data.rfind("hex(", 0) == 0) {
      const std::size_t close = data.find("):");
      const std::string digits = close == std::string::npos ? "" : data.substr(4, close - 4);
      if (!IsHex(digits, 8)) Fail("hex(type): takes a hexadecimal type");
      type = static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
      pos = close + 2;
    } else {
      Fail("unknown value data " + Quote(data));
    }
    std::string bytes;
    std::string list = data.substr(pos);
    list.erase(std::remove_if(list.begin(), list.end(), [](char c) { return c == ' ' || c == '\t'; }), list.end());
    for (std::size_t i = 0; i < list.size();) {
      const std::size_t comma = std::min(list.find(',', i), list.size());
      const std::string_view byte(list.data() + i, comma - i);
      if (!IsHex(byte, 2)) Fail("bad byte " + Quote(byte) + " in a hex list");
      bytes += static_cast<char>(std::stoul(std::string(byte), nullptr, 16));
      i = comma + 1;
      if (comma + 1 == list.size()) Fail("a hex list ends with ','");
    }
    // REGEDIT4 wrote the bytes of text values in the ANSI code page; they
    // are kept as Windows keeps all text, in UTF-16LE.
    if (regedit4_ && IsTextType(type)) bytes = ToUtf16Le(FromAnsi(bytes));
    return {type, bytes};
  }

  std::string name_;  // as messages show it
  std::string text_;  // the file's bytes
  Encoding encoding_ = Encoding::kUtf8;
  std::size_t next_ = 0;  // where the next line starts in text_
  bool asciiAsItStands_ = false;  // the ANSI code page reads ASCII as ASCII, as all but EBCDIC do
  int lineNumber_ = 0;
  bool regedit4_ = false;
  bool afterKeyHeader_ = false;  // the line before was the current key's header
  Hive hive_;
  std::optional<Hive::KeyId> current_;  // the key the values go to
};

}  // namespace

std::string ReadHiveFile(const std::string& path) {
  // Whatever is not a regular file is refused before it is opened, as opening
  // a FIFO waits for a writer; and again once open, in case it changed.
  struct stat info;
  if (stat(path.c_str(), &info) != 0) FailFile(path, std::strerror(errno));
  if (!S_ISREG(info.st_mode)) FailFile(path, NotRegular(info.st_mode));
  const Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) FailFile(path, std::strerror(errno));
  if (fstat(file.get(), &info) != 0) FailFile(path, std::strerror(errno));
  if (!S_ISREG(info.st_mode)) FailFile(path, NotRegular(info.st_mode));
  if (static_cast<std::uint64_t>(info.st_size) > kMaxHiveFileSize) FailFile(path, TooLarge());

  // The size read is bounded too, for a file that grows while it is read.
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = read(file.get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) FailFile(path, std::strerror(errno));
    if (n == 0) break;
    if (bytes.size() + static_cast<std::size_t>(n) > kMaxHiveFileSize) FailFile(path, TooLarge());
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  return bytes;
}

Hive ParseHive(std::string bytes, const std::string& name) { return Parser(std::move(bytes), name).Parse(); }

}  // namespace rt::host
