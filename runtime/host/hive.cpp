// The hive's tree of keys, and the one hive the program loads at start.
#include "hive.h"

#include <cstdlib>
#include <new>

#include "hive_file.h"
#include "rt/error.h"
#include "say.h"

namespace rt::host {
namespace {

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
    TheHive() = std::move(hive);
  } catch (const std::bad_alloc&) {
    throw Error(ErrorKind::RegistryHive, Printable(name) + ": out of memory");
  } catch (const Error& e) {
    if (e.Kind() == ErrorKind::RegistryHive) throw;
    throw Error(ErrorKind::RegistryHive, Printable(name) + ": " + e.what());  // text conversion, for one
  }
}

// The key at the first `levels` names of `path`, or null; for a const hive
// and a mutable one alike.
template <typename Roots>
auto* Walk(Roots& roots, const KeyPath& path, std::size_t levels) {
  const auto root = path.empty() ? roots.end() : roots.find(path.front());
  decltype(&root->second) key = root == roots.end() ? nullptr : &root->second;
  for (std::size_t i = 1; i < levels && key; ++i) {
    const auto sub = key->subkeys.find(path[i]);
    key = sub == key->subkeys.end() ? nullptr : sub->second.get();
  }
  return key;
}

}  // namespace

Hive::Hive() {
  for (const RootKey& root : kRootKeys) roots_[Text(root.name)];
}

bool Hive::IsRoot(const Text& name) {
  for (const RootKey& root : kRootKeys)
    if (root.name == name) return true;
  return false;
}

const HiveKey* Hive::Find(const KeyPath& path) const { return Walk(roots_, path, path.size()); }

HiveKey& Hive::Create(const KeyPath& path) {
  HiveKey* key = &roots_.at(path.front());
  for (std::size_t i = 1; i < path.size(); ++i) {
    auto& sub = key->subkeys[path[i]];
    if (!sub) sub = std::make_unique<HiveKey>();
    key = sub.get();
  }
  return *key;
}

void Hive::Remove(const KeyPath& path) {
  if (path.size() == 1) {
    if (auto root = roots_.find(path.front()); root != roots_.end()) root->second = HiveKey{};
    return;
  }
  if (HiveKey* parent = Walk(roots_, path, path.size() - 1)) parent->subkeys.erase(path.back());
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
