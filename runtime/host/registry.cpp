// The registry operations (rt/platform.h) over the hive loaded at start:
// open keys are handles to key paths, looked up again at each query.
#include <algorithm>
#include <map>
#include <optional>

#include "hive.h"
#include "names.h"
#include "rt/platform.h"
#include "rt/registry.h"

namespace rt::host {
namespace {

using reg::Key;

const RootKey* RootOf(Key key) {
  for (const RootKey& root : kRootKeys)
    if (root.handle == key) return &root;
  return nullptr;
}

struct OpenKeys {
  std::map<Key, KeyPath> paths;  // by handle
  Key next = 0x1000;
};

OpenKeys& TheOpenKeys() {
  static OpenKeys keys;
  return keys;
}

// The path of a root or of an open key.
std::optional<KeyPath> PathOf(Key key) {
  if (const RootKey* root = RootOf(key)) return KeyPath{Text(root->name)};
  const auto& open = TheOpenKeys().paths;
  const auto found = open.find(key);
  if (found == open.end()) return std::nullopt;
  return found->second;
}

// `base` followed by the names of `path`, folded; empty names are skipped
// as Windows does. `path` is split only once it is text, so a separator byte
// inside a multi-byte character does not split it.
KeyPath Below(KeyPath base, std::u16string_view path) {
  for (std::size_t at = 0; at < path.size();) {
    const std::size_t end = std::min(path.find(u'\\', at), path.size());
    if (end > at) base.push_back(FoldCase(path.substr(at, end - at)));
    at = end + 1;
  }
  return base;
}

}  // namespace

std::size_t OpenKeyCount() { return TheOpenKeys().paths.size(); }

}  // namespace rt::host

namespace rt::reg {

Status OpenKey(Key parent, const std::string& path, std::uint32_t /*options*/, std::uint32_t access, Key& result) {
  const auto base = host::PathOf(parent);
  if (!base) return kInvalidHandle;
  host::KeyPath full = host::Below(*base, FromAnsi(path));
  const host::Hive& hive = host::LoadedHive();
  const auto key = hive.Find(full);
  if (!key) return kFileNotFound;
  if (hive.IsReadOnly(*key) && (access & kWriteRights)) return kAccessDenied;
  auto& open = host::TheOpenKeys();
  result = open.next;
  open.next += 4;
  open.paths[result] = std::move(full);
  return kSuccess;
}

Status QueryValue(Key key, const std::string& name, std::uint32_t& type, std::uint8_t* data, std::uint32_t& size) {
  const auto path = host::PathOf(key);
  if (!path) return kInvalidHandle;
  const host::Hive& hive = host::LoadedHive();
  const auto node = hive.Find(*path);
  if (!node) return kFileNotFound;
  const auto value = hive.Value(*node, host::FoldCase(FromAnsi(name)));
  if (!value) return kFileNotFound;

  const std::uint32_t valueType = value->type;
  const std::string bytes = host::IsTextType(valueType) ? ToAnsi(FromUtf16Le(value->data)) : std::string(value->data);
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
  if (host::RootOf(key)) return kSuccess;
  return host::TheOpenKeys().paths.erase(key) ? kSuccess : kInvalidHandle;
}

}  // namespace rt::reg
