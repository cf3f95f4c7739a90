// The registry, through advapi32's ANSI functions.
#include "rt/platform.h"
#include "rt/registry.h"
#include "win32.h"

namespace rt {

namespace reg {

Status OpenKey(Key parent, const std::string& path, std::uint32_t options, std::uint32_t access, Key& result) {
  HKEY opened = nullptr;
  const LONG status = RegOpenKeyExA(reinterpret_cast<HKEY>(parent), path.c_str(), options, access, &opened);
  // Written only on success: after a failure the caller's key keeps its old value.
  if (status == ERROR_SUCCESS) result = reinterpret_cast<Key>(opened);
  return status;
}

Status QueryValue(Key key, const std::string& name, std::uint32_t& type, std::uint8_t* data, std::uint32_t& size) {
  DWORD valueType = 0, valueSize = size;
  const LONG status = RegQueryValueExA(reinterpret_cast<HKEY>(key), name.c_str(), nullptr, &valueType, data, &valueSize);
  // Copied back whatever the status: a 10-byte binary value read into 4 bytes gives
  // ERROR_MORE_DATA and size 10, the room to retry with.
  type = valueType;
  size = valueSize;
  return status;
}

// OpenKey's result is a bare handle, so its caller must close it here, once.
Status CloseKey(Key key) { return RegCloseKey(reinterpret_cast<HKEY>(key)); }

}  // namespace reg

}  // namespace rt
