// The hive's tree of keys in its compact form, and the one hive the program
// loads at start.
#include "hive.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>

#include "hive_file.h"
#include "rt/error.h"
#include "say.h"

namespace rt::host {
namespace {

// Keeps a registry hive as a tree of keys and values packed into one growing byte store, and holds
// the hive the program has loaded. Records are only appended, and a key's id is the offset of its
// record, by which its children and values name it. Two hash tables, for keys and for values, lead
// from an owner and a name to such offsets, and a lookup confirms the match against the record
// itself. Removing or replacing an entry changes the tables and leaves the old bytes in the store.
// Loading parses a whole new hive before it moves over the current one.
Hive& TheHive() {
  static Hive hive;
  return hive;
}

// Replaces the loaded hive with the one `parse` gives. Every failure on the
// way is the hive's own error, out of memory included, and leaves the hive
// as it was.
template <typename Parse>
void Replace(const std::string& name, Parse parse) {
  try {
    Hive hive = parse();
    // Key ids are offsets into the old store, so none taken before this may be used afterwards.
    TheHive() = std::move(hive);
  } catch (const std::bad_alloc&) {
    throw Error(ErrorKind::RegistryHive, Printable(name) + ": out of memory");
  } catch (const Error& e) {
    // An error of the hive's kind goes on as it is; another is wrapped under the name, so callers
    // need to catch just one kind.
    if (e.Kind() == ErrorKind::RegistryHive) throw;
    throw Error(ErrorKind::RegistryHive, Printable(name) + ": " + e.what());  // text conversion, for one
  }
}

// No record can have this offset, since Append keeps the end of the store within UINT32_MAX and
// records are never empty.
constexpr std::uint32_t kNoKey = UINT32_MAX;  // the parent of a root

// LEB128: seven bits a byte, the lowest first.
void PutNumber(std::string& out, std::uint64_t n) {
  // The high bit says that more bytes follow: 300 is written as AC 02.
  for (; n >= 0x80; n >>= 7) out += static_cast<char>(n | 0x80);
  out += static_cast<char>(n);
}

// Leaves `at` just past the number, whose end shows only in its bytes, so `at` must start on one
// PutNumber wrote. AC 02 gives 44 + (2 << 7) = 300.
std::uint64_t GetNumber(const char*& at) {
  std::uint64_t n = 0;
  for (unsigned shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(*at++);
    n |= std::uint64_t{byte & 0x7Fu} << shift;
    if (byte < 0x80) return n;
  }
}

// The view points into the buffer being read, so one into the store lasts only until the store
// grows.
std::string_view GetBytes(const char*& at) {
  const auto size = static_cast<std::size_t>(GetNumber(at));
  const std::string_view bytes(at, size);
  at += size;
  return bytes;
}

std::uint32_t GetKey(const char*& at) {
  std::uint32_t key;
  // Records start at any offset, so the id may be unaligned and is copied out bytewise.
  std::memcpy(&key, at, sizeof key);
  at += sizeof key;
  return key;
}

// A value's record: its key, its name, its type and its data.
struct ValueRecord {
  std::uint32_t key;
  std::string_view name;
  std::uint32_t type;
  std::string_view data;
};

// The order of the reads is the layout SetValue writes, each one moving `at` to the next field.
ValueRecord ReadValue(const char* at) {
  ValueRecord record;
  record.key = GetKey(at);
  record.name = GetBytes(at);
  record.type = static_cast<std::uint32_t>(GetNumber(at));
  record.data = GetBytes(at);
  return record;
}

// A key's record: its parent and its name.
struct KeyRecord {
  std::uint32_t parent;
  std::string_view name;
};

KeyRecord ReadKey(const char* at) {
  KeyRecord record;
  record.parent = GetKey(at);
  ++at;  // the flags
  record.name = GetBytes(at);
  return record;
}

// The hash of a name within its key.
std::uint64_t HashOf(std::uint64_t seed, std::uint32_t owner, std::string_view name) {
  // The owner goes into the starting value, so equal names under different keys hash apart. The
  // closing shifts bring high bits down to the low ones, which choose the slot.
  std::uint64_t h = seed ^ (std::uint64_t{owner} * 0x9E3779B97F4A7C15u);
  for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9u;
  return h ^ (h >> 32);
}

std::uint64_t NewSeed() {
  try {
    std::random_device device;
    return (std::uint64_t{device()} << 32) | device();
  } catch (const std::exception&) {
    return 0x2545F4914F6CDD1Du;  // without a source of randomness, a fixed one

  }
}

}  // namespace

// Appends n elements set to `fill`. Capacity at least doubles when it runs out: with 64 of 64 used
// and 100 wanted, 128 leaves only 64 free, so it becomes 256. Elements move as raw bytes, so T
// must be trivially copyable.
template <typename T>
void PodBuffer<T>::Grow(std::size_t n, T fill) {
  if (capacity_ - size_ < n) {
    std::size_t capacity = std::max<std::size_t>(capacity_ * 2, 64);
    while (capacity - size_ < n) capacity *= 2;
    T* grown = static_cast<T*>(std::realloc(data_, capacity * sizeof(T)));
    // A failed realloc keeps the old block, and data_ still points to it, so the contents survive
    // the throw.
    if (!grown) throw std::bad_alloc();
    data_ = grown;
    capacity_ = capacity;
  }
  std::fill_n(data_ + size_, n, fill);
  size_ += n;
}

SlotTable::SlotTable() {
  // The size must be a power of two, because `hash & mask` picks the slot. A tag of 0 marks a free
  // slot, so TagOf must not give 0.
  slots_.Grow(16);
  tags_.Grow(16);
}

// Gives the slot of the matching entry or else the first free one, where it would go; callers tell
// them apart with Holds. The search ends because Put keeps at least a quarter of the slots free.
template <typename Matches>
std::size_t SlotTable::Probe(std::uint64_t hash, Matches matches) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint8_t tag = TagOf(hash);
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask)
    if (!tags_[slot] || (tags_[slot] == tag && matches(slots_[slot]))) return slot;
}

// The slot must come from Probe for the same hash, with the table unchanged since. The entry's
// record must be stored already, as a rehash reads it back through hashOf.
template <typename HashOf>
void SlotTable::Put(std::size_t slot, std::uint32_t entry, std::uint64_t hash, HashOf hashOf) {
  const bool added = !tags_[slot];
  slots_[slot] = entry;
  tags_[slot] = TagOf(hash);
  // Of 16 slots, the thirteenth entry (52 > 48) doubles the table to 32, after which slots found
  // earlier no longer hold.
  if (added && ++used_ * 4 > slots_.size() * 3) Rehash(slots_.size() * 2, hashOf);
}

// Linear probing's deletion: each entry after the hole that could have sat
// in it moves back, so every entry stays reachable from its hash's slot.
template <typename HashOf>
void SlotTable::Erase(std::size_t slot, HashOf hashOf) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t hole = slot;
  for (std::size_t at = (slot + 1) & mask; tags_[at]; at = (at + 1) & mask) {
    const std::size_t home = hashOf(slots_[at]) & mask;
    // An entry stays if its home lies after the hole and no later than its own slot, counting
    // round the end. With the hole at 14 and an entry at 1, homes 15, 0 and 1 stay, while home 14
    // moves back.
    const bool stays = hole < at ? (home > hole && home <= at) : (home > hole || home <= at);
    if (stays) continue;
    slots_[hole] = slots_[at];
    tags_[hole] = tags_[at];
    hole = at;
  }
  tags_[hole] = 0;
  --used_;
}

template <typename HashOf>
void SlotTable::Rehash(std::size_t size, HashOf hashOf) {
  const PodBuffer<std::uint32_t> old = std::move(slots_);
  const PodBuffer<std::uint8_t> oldTags = std::move(tags_);
  // Grow adds to the current size, so this needs the moves above to have left both buffers empty.
  slots_.Grow(size);
  tags_.Grow(size);
  const std::size_t mask = size - 1;
  for (std::size_t i = 0; i < old.size(); ++i) {
    if (!oldTags[i]) continue;
    const std::uint64_t hash = hashOf(old[i]);
    // The old entries are all distinct, so a free slot is enough and no names are compared.
    std::size_t slot = hash & mask;
    while (tags_[slot]) slot = (slot + 1) & mask;
    slots_[slot] = old[i];
    tags_[slot] = oldTags[i];
  }
}

Hive::Hive() : seed_(NewSeed()) {
  // Roots are kept in roots_ alone and never enter the key table.
  for (std::size_t i = 0; i < std::size(kRootKeys); ++i) roots_[i] = NewKey(kNoKey, ToUtf8(kRootKeys[i].name));
}

bool Hive::IsRoot(const Text& name) {
  for (const RootKey& root : kRootKeys)
    if (root.name == name) return true;
  return false;
}

std::uint32_t Hive::Append(std::string_view bytes) {
  const std::size_t at = store_.size();
  if (at + bytes.size() > UINT32_MAX) throw std::bad_alloc();  // past what a record's place can say
  store_.Grow(bytes.size());
  std::memcpy(store_.data() + at, bytes.data(), bytes.size());
  return static_cast<std::uint32_t>(at);
}

// The table stores no full hashes, so moving entries needs them worked out again, from the same
// parent and name they were put under.
std::uint64_t Hive::KeyHash(std::uint32_t key) const {
  const KeyRecord record = ReadKey(store_.data() + key);
  return HashOf(seed_, record.parent, record.name);
}

std::uint64_t Hive::ValueHash(std::uint32_t record) const {
  const ValueRecord value = ReadValue(store_.data() + record);
  return HashOf(seed_, value.key, value.name);
}

std::size_t Hive::KeySlot(KeyId parent, std::string_view name) const {
  return keys_.Probe(HashOf(seed_, parent, name), [&](std::uint32_t key) {
    const KeyRecord record = ReadKey(store_.data() + key);
    return record.parent == parent && record.name == name;
  });
}

std::size_t Hive::ValueSlot(KeyId key, std::string_view name) const {
  return values_.Probe(HashOf(seed_, key, name), [&](std::uint32_t record) {
    const ValueRecord value = ReadValue(store_.data() + record);
    return value.key == key && value.name == name;
  });
}

// Writes the record only; the caller must enter the id in the table or in roots_.
Hive::KeyId Hive::NewKey(KeyId parent, std::string_view name) {
  std::string record(reinterpret_cast<const char*>(&parent), sizeof parent);
  record += '\0';  // the flags
  PutNumber(record, name.size());
  record += name;
  return Append(record);
}

// An empty path or an unknown root gives nothing, and so does the first missing step.
std::optional<Hive::KeyId> Hive::Find(const KeyPath& path) const {
  std::optional<KeyId> key;
  for (std::size_t i = 0; i < std::size(kRootKeys) && !path.empty(); ++i)
    if (kRootKeys[i].name == path.front()) key = roots_[i];
  for (std::size_t i = 1; i < path.size() && key; ++i) {
    const std::size_t slot = KeySlot(*key, ToUtf8(path[i]));
    key = keys_.Holds(slot) ? std::optional(keys_.At(slot)) : std::nullopt;
  }
  return key;
}

std::optional<HiveValueView> Hive::Value(KeyId key, const Text& name) const {
  const std::size_t slot = ValueSlot(key, ToUtf8(name));
  if (!values_.Holds(slot)) return std::nullopt;
  const ValueRecord value = ReadValue(store_.data() + values_.At(slot));
  // The data is a view into the store, good until the next append may move it.
  return HiveValueView{value.type, value.data};
}

Hive::KeyId Hive::Create(const KeyPath& path) {
  // The path must begin with the name of a root, as the result of Find is used unchecked.
  KeyId key = *Find({path.front()});
  for (std::size_t i = 1; i < path.size(); ++i) {
    const std::string name = ToUtf8(path[i]);
    const std::size_t slot = KeySlot(key, name);
    if (keys_.Holds(slot)) {
      key = keys_.At(slot);
      continue;
    }
    // Hashed while `key` is still the parent; the next line makes it the new key. The slot stays
    // right, as NewKey leaves the table alone.
    const std::uint64_t hash = HashOf(seed_, key, name);
    key = NewKey(key, name);
    keys_.Put(slot, key, hash, [this](std::uint32_t k) { return KeyHash(k); });
  }
  return key;
}

void Hive::Remove(const KeyPath& path) {
  if (path.size() == 1) {
    // A root is emptied by giving it a new record: its old children still name the old id, which
    // no path reaches any more.
    for (std::size_t i = 0; i < std::size(kRootKeys); ++i)
      if (kRootKeys[i].name == path.front()) roots_[i] = NewKey(kNoKey, ToUtf8(kRootKeys[i].name));
    return;
  }
  const std::optional<KeyId> parent = Find(KeyPath(path.begin(), path.end() - 1));
  if (!parent) return;
  const std::size_t slot = KeySlot(*parent, ToUtf8(path.back()));
  // Keys below the removed one keep their entries but are cut off, since a key made again under
  // this name gets a new id.
  if (keys_.Holds(slot)) keys_.Erase(slot, [this](std::uint32_t k) { return KeyHash(k); });
}

void Hive::SetValue(KeyId key, const Text& name, std::uint32_t type, std::string_view data) {
  const std::string utf8 = ToUtf8(name);
  std::string record(reinterpret_cast<const char*>(&key), sizeof key);
  PutNumber(record, utf8.size());
  record += utf8;
  PutNumber(record, type);
  PutNumber(record, data.size());
  // The data is copied before Append may move the store, so it may itself be a view into it.
  record += data;
  const std::size_t slot = ValueSlot(key, utf8);
  values_.Put(slot, Append(record), HashOf(seed_, key, utf8), [this](std::uint32_t r) { return ValueHash(r); });
}

void Hive::RemoveValue(KeyId key, const Text& name) {
  const std::size_t slot = ValueSlot(key, ToUtf8(name));
  if (values_.Holds(slot)) values_.Erase(slot, [this](std::uint32_t r) { return ValueHash(r); });
}

const Hive& LoadedHive() { return TheHive(); }

void LoadHiveText(std::string_view bytes, const std::string& name) {
  Replace(name, [&] { return ParseHive(std::string(bytes), name); });
}

void LoadHiveFile(const std::string& path) {
  Replace(path, [&] { return ParseHive(ReadHiveFile(path), path); });
}

bool LoadHiveFromEnvironment() {
  const char* path = std::getenv(kRegistryVariable);
  // An unset or empty variable counts as success and leaves the hive as it is.
  if (!path || !*path) return true;
  try {
    LoadHiveFile(path);
    return true;
  } catch (const Error& e) {
    Say(std::string("registry hive ") + e.what());  // its names and excerpts are printable already
    return false;
  }
}

}  // namespace rt::host
