// The registry editor's export format, read into the host's registry, and the
// three registry operations over it.
#include "hive.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <optional>

#include "rt/error.h"
#include "rt/program.h"
#include "rt/registry.h"
#include "rt/text.h"
#include "names.h"

namespace rt::host {
namespace {

using reg::Key;
using reg::Status;

struct Value {
  std::uint32_t type;
  std::string data;  // the bytes as Windows keeps them: text in UTF-16LE
};

// Names are kept folded (FoldCase), so that finding one is one comparison,
// the same as for file names.
struct KeyNode {
  bool readOnly = false;
  std::map<Text, Value> values;  // by folded name
};

// Keys by folded full path, "HKEY_LOCAL_MACHINE\SOFTWARE\...".
using Hive = std::map<Text, KeyNode>;

const std::map<Text, Key>& RootNames() {
  static const std::map<Text, Key> roots{{u"HKEY_CLASSES_ROOT", reg::kClassesRoot},
                                         {u"HKEY_CURRENT_USER", reg::kCurrentUser},
                                         {u"HKEY_LOCAL_MACHINE", reg::kLocalMachine},
                                         {u"HKEY_USERS", reg::kUsers},
                                         {u"HKEY_CURRENT_CONFIG", reg::kCurrentConfig}};
  return roots;
}

// The folded path below `base`: each component of `path` folded, empty ones
// skipped as Windows does. `path` is split only once it is text, so a
// separator byte inside a multi-byte character does not split it.
Text JoinFolded(Text base, std::u16string_view path) {
  for (std::size_t at = 0; at < path.size();) {
    const std::size_t end = std::min(path.find(u'\\', at), path.size());
    if (end > at) base += u"\\" + FoldCase(path.substr(at, end - at));
    at = end + 1;
  }
  return base;
}

std::optional<Text> RootName(Key root) {
  for (const auto& [name, key] : RootNames())
    if (key == root) return name;
  return std::nullopt;
}

bool IsText(std::uint32_t type) { return type == reg::kSz || type == reg::kExpandSz || type == reg::kMultiSz; }

bool IsHex(const std::string& digits, std::size_t maxLength) {
  return !digits.empty() && digits.size() <= maxLength &&
         digits.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

class Parser {
 public:
  Parser(std::string_view bytes, std::string name) : name_(std::move(name)) { Decode(bytes); }

  Hive Parse() {
    std::size_t at = 0;
    std::string line;
    bool headerSeen = false;
    while (NextLine(at, line)) {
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
        current_->readOnly = true;
        continue;
      }
      if (trimmed[0] == ';') continue;
      if (trimmed[0] == '[') {
        KeyHeader(trimmed);
        continue;
      }
      ValueLine(trimmed, at);
    }
    if (!headerSeen) FailFile("empty file: no \"Windows Registry Editor Version 5.00\" header");
    return std::move(hive_);
  }

 private:
  [[noreturn]] void Fail(const std::string& why) const {
    throw HiveError(name_ + ":" + std::to_string(lineNumber_) + ": " + why);
  }
  [[noreturn]] void FailFile(const std::string& why) const { throw HiveError(name_ + ": " + why); }

  // The text as UTF-8: UTF-16LE or UTF-8 after their byte-order marks, the
  // ANSI code page for a REGEDIT4 file, else UTF-8.
  void Decode(std::string_view bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
      text_ = ToUtf8(FromUtf16Le(bytes.substr(2)));
    } else if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
      text_ = bytes.substr(3);
    } else if (const auto first = bytes.find_first_not_of(" \t\r\n");
               first != std::string_view::npos && bytes.substr(first, 8) == "REGEDIT4") {
      text_ = ToUtf8(FromAnsi(bytes));  // that older format is in the ANSI code page
    } else {
      text_ = bytes;
    }
  }

  bool NextLine(std::size_t& at, std::string& line) {
    if (at >= text_.size()) return false;
    const std::size_t end = std::min(text_.find('\n', at), text_.size());
    line = text_.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    at = end + 1;
    ++lineNumber_;
    return true;
  }

  static std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
  }

  void KeyHeader(const std::string& line) {
    if (line.back() != ']') Fail("a key header must end with ']'");
    std::string path = line.substr(1, line.size() - 2);
    const bool remove = !path.empty() && path[0] == '-';
    if (remove) path.erase(0, 1);
    const Text text = FromUtf8(path);
    const Text rootName = FoldCase(text.substr(0, text.find(u'\\')));
    if (!RootNames().count(rootName)) Fail("unknown root key \"" + ToUtf8(text.substr(0, rootName.size())) + "\"");
    if (text.find(u"\\\\") != Text::npos || text.back() == u'\\') Fail("empty key name in \"" + path + "\"");
    const Text folded = JoinFolded(rootName, text.substr(rootName.size()));
    if (remove) {
      current_ = nullptr;
      for (auto it = hive_.begin(); it != hive_.end();)
        it = (it->first == folded || it->first.rfind(folded + u"\\", 0) == 0) ? hive_.erase(it) : std::next(it);
      return;
    }
    for (std::size_t at = folded.find(u'\\'); at != Text::npos; at = folded.find(u'\\', at + 1))
      hive_[folded.substr(0, at)];  // parents exist too
    current_ = &hive_[folded];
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

  void ValueLine(std::string line, std::size_t& at) {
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
      if (!NextLine(at, next)) Fail("the file ends inside a continued line");
      data += Trim(next);
    }
    const Text key = FoldCase(FromUtf8(name));
    if (data == "-") {
      current_->values.erase(key);
      return;
    }
    current_->values[key] = ParseData(data);
  }

  Value ParseData(const std::string& data) {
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
      Fail("unknown value data \"" + data.substr(0, 20) + "\"");
    }
    std::string bytes;
    std::string list = data.substr(pos);
    list.erase(std::remove_if(list.begin(), list.end(), [](char c) { return c == ' ' || c == '\t'; }), list.end());
    for (std::size_t i = 0; i < list.size();) {
      const std::size_t comma = std::min(list.find(',', i), list.size());
      const std::string byte = list.substr(i, comma - i);
      if (!IsHex(byte, 2)) Fail("bad byte \"" + byte + "\" in a hex list");
      bytes += static_cast<char>(std::stoul(byte, nullptr, 16));
      i = comma + 1;
      if (comma + 1 == list.size()) Fail("a hex list ends with ','");
    }
    // REGEDIT4 wrote the bytes of text values in the ANSI code page; they
    // are kept as Windows keeps all text, in UTF-16LE.
    if (regedit4_ && IsText(type)) bytes = ToUtf16Le(FromAnsi(bytes));
    return {type, bytes};
  }

  std::string name_;
  std::string text_;
  int lineNumber_ = 0;
  bool regedit4_ = false;
  bool afterKeyHeader_ = false;  // the line before was the current key's header
  Hive hive_;
  KeyNode* current_ = nullptr;
};

struct Registry {
  Hive hive;
  bool loaded = false;
  std::map<Key, Text> open;  // handle -> folded path
  Key next = 0x1000;
};

Registry& TheRegistry() {
  static Registry registry;
  if (!registry.loaded) {
    registry.loaded = true;
    if (const char* path = std::getenv(kRegistryVariable); path && *path) {
      try {
        LoadHiveFile(path);
      } catch (const HiveError& e) {
        throw Error(ErrorKind::InvalidArgument, e.what());
      }
    }
  }
  return registry;
}

std::optional<Text> PathOf(const Registry& registry, Key key) {
  if (auto root = RootName(key)) return root;
  auto found = registry.open.find(key);
  if (found == registry.open.end()) return std::nullopt;
  return found->second;
}

}  // namespace

void LoadHiveText(std::string_view bytes, const std::string& name) {
  Hive hive = Parser(bytes, name).Parse();
  TheRegistry().hive = std::move(hive);
}

void LoadHiveFile(const std::string& path) {
  // C stdio rather than iostreams, which would add their locale machinery to
  // the program's start-up.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) throw HiveError(path + ": " + std::strerror(errno));
  std::string bytes;
  char chunk[4096];
  while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get())) bytes.append(chunk, n);
  if (std::ferror(file.get())) throw HiveError(path + ": " + std::strerror(errno));  // a folder, for one
  Hive hive = Parser(bytes, path).Parse();
  TheRegistry().hive = std::move(hive);
}

bool LoadHiveFromEnvironment() {
  try {
    TheRegistry();
    return true;
  } catch (const Error& e) {
    std::fprintf(stderr, "%s: registry hive %s\n", ToUtf8(AppTitle()).c_str(), e.what());
    return false;
  }
}

std::size_t OpenKeyCount() { return TheRegistry().open.size(); }

}  // namespace rt::host

namespace rt::reg {

using host::TheRegistry;

Status OpenKey(Key parent, const std::string& path, std::uint32_t /*options*/, std::uint32_t access, Key& result) {
  auto& registry = TheRegistry();
  const auto base = host::PathOf(registry, parent);
  if (!base) return kInvalidHandle;
  const Text full = host::JoinFolded(*base, FromAnsi(path));
  const auto node = registry.hive.find(full);
  if (node == registry.hive.end() && full != *base) return kFileNotFound;
  if (node != registry.hive.end() && node->second.readOnly && (access & kWriteRights)) return kAccessDenied;
  result = registry.next;
  registry.next += 4;
  registry.open[result] = full;
  return kSuccess;
}

Status QueryValue(Key key, const std::string& name, std::uint32_t& type, std::uint8_t* data, std::uint32_t& size) {
  auto& registry = TheRegistry();
  const auto path = host::PathOf(registry, key);
  if (!path) return kInvalidHandle;
  const auto node = registry.hive.find(*path);
  if (node == registry.hive.end()) return kFileNotFound;
  const auto value = node->second.values.find(host::FoldCase(FromAnsi(name)));
  if (value == node->second.values.end()) return kFileNotFound;

  const std::uint32_t valueType = value->second.type;
  const std::string bytes = host::IsText(valueType) ? ToAnsi(FromUtf16Le(value->second.data)) : value->second.data;
  const auto needed = static_cast<std::uint32_t>(bytes.size());
  type = valueType;
  if (!data) {
    size = needed;
    return kSuccess;
  }
  if (size < needed) {
    size = needed;
    return kMoreData;
  }
  std::copy(bytes.begin(), bytes.end(), data);
  size = needed;
  return kSuccess;
}

Status CloseKey(Key key) {
  auto& registry = TheRegistry();
  if (host::RootName(key)) return kSuccess;
  return registry.open.erase(key) ? kSuccess : kInvalidHandle;
}

}  // namespace rt::reg
