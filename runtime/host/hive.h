// The host's registry hive: the tree of keys and values held in memory, and
// loading it, once, at start from the file named by the environment variable
// PELLORN_REGISTRY. Without that variable the registry stays empty.
//
// Key and value names are kept folded (names.h), in UTF-8, so they compare
// without regard to case, by the rule file names use. The tree stays within
// Windows' own limits (kMaxDepth, kMaxKeyName): the file parser refuses a
// key past them.
//
// Files by job: hive.cpp (this tree and the loaded hive), hive_file.cpp
// (reading and parsing the file), registry.cpp (rt::reg over the loaded hive).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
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

// A value as the file gives it.
struct HiveValue {
  std::uint32_t type;
  std::string data;  // the bytes as Windows keeps them: text in UTF-16LE
};

// A value as the hive holds it: its bytes stay inside the hive, unchanged
// while the hive is.
struct HiveValueView {
  std::uint32_t type;
  std::string_view data;
};

// The value types whose data are text: kept in UTF-16LE, and converted to
// and from the ANSI code page at the ANSI registry functions.
constexpr bool IsTextType(std::uint32_t type) {
  return type == reg::kSz || type == reg::kExpandSz || type == reg::kMultiSz;
}

// A key's place: its root's name, then each key name below it, all folded.
using KeyPath = std::vector<Text>;

// A growable array of plain values that grows in place (realloc), so a
// large one is never held twice while it grows. Owns its memory.
template <typename T>
class PodBuffer {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  PodBuffer() = default;
  PodBuffer(PodBuffer&& other) noexcept { Swap(other); }
  PodBuffer& operator=(PodBuffer&& other) noexcept {
    PodBuffer gone(std::move(other));
    Swap(gone);
    return *this;
  }
  ~PodBuffer() { std::free(data_); }

  std::size_t size() const { return size_; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  // Appends `n` values of `fill`; raises std::bad_alloc when memory runs out.
  void Grow(std::size_t n, T fill = T{});

 private:
  void Swap(PodBuffer& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }
  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// An open-addressed table of 32-bit entries found by hash; the caller says
// how to hash an entry and which entry it looks for (hive.cpp).
class SlotTable {
 public:
  SlotTable();
  // The slot that holds the entry `matches` accepts, or the empty slot where
  // it would go.
  template <typename Matches>
  std::size_t Probe(std::uint64_t hash, Matches matches) const;
  bool Holds(std::size_t slot) const { return tags_[slot] != 0; }
  std::uint32_t At(std::size_t slot) const { return slots_[slot]; }
  // Puts `entry`, of hash `hash`, in `slot` from Probe, replacing what it held.
  template <typename HashOf>
  void Put(std::size_t slot, std::uint32_t entry, std::uint64_t hash, HashOf hashOf);
  template <typename HashOf>
  void Erase(std::size_t slot, HashOf hashOf);

 private:
  template <typename HashOf>
  void Rehash(std::size_t size, HashOf hashOf);
  // Seven bits of the hash and a set high bit: never 0, which marks an
  // empty slot.
  static std::uint8_t TagOf(std::uint64_t hash) { return static_cast<std::uint8_t>(hash >> 57 | 0x80); }
  PodBuffer<std::uint32_t> slots_;  // the entries
  PodBuffer<std::uint8_t> tags_;    // by slot: 0 when empty, else its entry's tag, so a probe reads few entries
  std::size_t used_ = 0;
};

// The roots, each with the keys below it, in a compact form: every key and
// value is one record in a single byte store, and two hash tables find a key
// by its parent and name, and a value by its key and name. Each operation
// costs one lookup per level of its path, and never a pass over the keys the
// tree holds. Removing a key unlinks it from its parent at once; what lay
// below it stays in the store, unreachable, so the store grows with the
// file's size and no more.
class Hive {
 public:
  using KeyId = std::uint32_t;

  Hive();

  // True when `name`, folded, names one of the five roots.
  static bool IsRoot(const Text& name);

  // The key at `path`, if it exists. A root always exists.
  std::optional<KeyId> Find(const KeyPath& path) const;
  bool IsReadOnly(KeyId key) const { return store_[key + kFlagsAt] != 0; }
  // The value named `name` (folded) in `key`, if it has one.
  std::optional<HiveValueView> Value(KeyId key, const Text& name) const;

  // The key at `path`, made with its parents where they are missing. `path`
  // starts with a root's name.
  KeyId Create(const KeyPath& path);
  // Removes the key at `path` with every key below it; a root loses its keys
  // and values but stays.
  void Remove(const KeyPath& path);
  // Makes `key` refuse write access.
  void SetReadOnly(KeyId key) { store_[key + kFlagsAt] = 1; }
  // Sets or replaces the value `name` (folded) of `key`.
  void SetValue(KeyId key, const Text& name, std::uint32_t type, std::string_view data);
  void RemoveValue(KeyId key, const Text& name);

 private:
  KeyId NewKey(KeyId parent, std::string_view name);
  std::size_t KeySlot(KeyId parent, std::string_view name) const;
  std::size_t ValueSlot(KeyId key, std::string_view name) const;
  std::uint64_t KeyHash(std::uint32_t key) const;
  std::uint64_t ValueHash(std::uint32_t record) const;
  std::uint32_t Append(std::string_view bytes);

  // A key is where its record starts in the store: its parent, its flags
  // (1 when it refuses write access) and its name.
  static constexpr std::size_t kFlagsAt = sizeof(KeyId);
  PodBuffer<char> store_;              // the records of keys, and of values with their key
  SlotTable keys_;                     // keys by parent and name
  SlotTable values_;                   // value records by key and name
  KeyId roots_[std::size(kRootKeys)];  // in the order of kRootKeys
  std::uint64_t seed_;                 // of the hashes, so a file cannot choose collisions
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
