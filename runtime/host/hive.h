// The host's registry hive: the tree of keys and values held in memory, and
// loading it, once, at start from the file named by the environment variable
// PELLORN_REGISTRY. Without that variable the registry stays empty.
//
// Key and value names are kept folded (names.h), so they compare without
// regard to case, by the rule file names use. The tree stays within
// Windows' own limits (kMaxDepth, kMaxKeyName): the file parser refuses a
// key past them.
//
// Files by job: hive.cpp (this tree and the loaded hive), hive_file.cpp
// (reading and parsing the file), registry.cpp (rt::reg over the loaded hive).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rt/registry.h"
#include "rt/text.h"

namespace rt::host {

constexpr const char* kRegistryVariable = "PELLORN_REGISTRY";

// Windows' documented limits: a key lies at most 512 levels below its root,
// and a key's name holds at most 255 characters.
constexpr std::size_t kMaxDepth = 512;
constexpr std::size_t kMaxKeyName = 255;

// The five roots, by name and by handle.
struct RootKey {
  std::u16string_view name;
  reg::Key handle;
};
inline constexpr RootKey kRootKeys[] = {{u"HKEY_CLASSES_ROOT", reg::kClassesRoot},
                                        {u"HKEY_CURRENT_USER", reg::kCurrentUser},
                                        {u"HKEY_LOCAL_MACHINE", reg::kLocalMachine},
                                        {u"HKEY_USERS", reg::kUsers},
                                        {u"HKEY_CURRENT_CONFIG", reg::kCurrentConfig}};

struct HiveValue {
  std::uint32_t type;
  std::string data;  // the bytes as Windows keeps them: text in UTF-16LE
};

// The value types whose data are text: kept in UTF-16LE, and converted to
// and from the ANSI code page at the ANSI registry functions.
constexpr bool IsTextType(std::uint32_t type) {
  return type == reg::kSz || type == reg::kExpandSz || type == reg::kMultiSz;
}

struct HiveKey {
  bool readOnly = false;  // refuses write access
  std::map<Text, HiveValue> values;                 // by folded name
  std::map<Text, std::unique_ptr<HiveKey>> subkeys;  // by folded name
};

// A key's place: its root's name, then each key name below it, all folded.
using KeyPath = std::vector<Text>;

// The roots, each with the keys below it. Each operation costs one lookup
// per level of its path, and never a pass over the keys the tree holds.
class Hive {
 public:
  Hive();

  // True when `name`, folded, names one of the five roots.
  static bool IsRoot(const Text& name);

  // The key at `path`, or null. A root always exists.
  const HiveKey* Find(const KeyPath& path) const;
  // The key at `path`, made with its parents where they are missing. `path`
  // starts with a root's name.
  HiveKey& Create(const KeyPath& path);
  // Removes the key at `path` with every key below it; a root loses its keys
  // and values but stays.
  void Remove(const KeyPath& path);

 private:
  std::map<Text, HiveKey> roots_;
};

// The hive loaded at start: empty until a Load... call replaces it.
const Hive& LoadedHive();

// Replace the whole loaded hive. Both raise rt::Error (ErrorKind::RegistryHive)
// and then leave the hive as it was; the text is "FILE:LINE: reason", or
// "FILE: reason" when no line is at fault (the file cannot be read, or has
// no header).
void LoadHiveFile(const std::string& path);
void LoadHiveText(std::string_view bytes, const std::string& name);

// The one load at start: the file named by PELLORN_REGISTRY, if any. False,
// with one line on stderr, when it cannot be loaded.
bool LoadHiveFromEnvironment();

// How many keys are open now, for tests that look for leaks (registry.cpp).
std::size_t OpenKeyCount();

}  // namespace rt::host
