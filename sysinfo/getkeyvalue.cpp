// frmAbout::GetKeyValue: one registry value as text.
#include <array>
#include <string_view>

#include "about/frmabout.h"
#include "rt/error.h"
#include "rt/registry.h"

namespace {

constexpr std::uint32_t REG_SZ = rt::reg::kSz;
constexpr std::uint32_t REG_DWORD = rt::reg::kDword;
constexpr std::size_t kBufferSize = 1024;
// Query, set, create and enumerate subkeys, notify, create links, read control.
constexpr std::uint32_t kAccess = rt::reg::kQueryValue | rt::reg::kSetValue | rt::reg::kCreateSubKey |
                                  rt::reg::kEnumerateSubKeys | rt::reg::kNotify | rt::reg::kCreateLink |
                                  rt::reg::kReadControl;
static_assert(kAccess == 0x2003F);

// The decimal text of a number stored little-endian, highest byte last.
rt::Text DecimalOf(std::string_view bytes) {
  if (bytes.size() > 8) throw rt::Error(rt::ErrorKind::Overflow);
  unsigned long long number = 0;
  for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte) number = (number << 8) | static_cast<unsigned char>(*byte);
  const std::string digits = std::to_string(number);
  return rt::Text(digits.begin(), digits.end());
}

}  // namespace

bool frmAbout::GetKeyValue(std::int32_t& KeyRoot, rt::Text& KeyName, rt::Text& SubKeyRef, rt::Text& KeyVal) {
  // The key is opened for reading and writing (0x2003F), so a user who may
  // read it but not change it gets the failure exit.
  rt::reg::ScopedKey key;
  if (key.Open(KeyRoot, rt::ToAnsi(KeyName), kAccess) != rt::reg::kSuccess) {
    KeyVal.clear();
    return false;
  }
  std::array<std::uint8_t, kBufferSize> buffer{};
  std::uint32_t size = kBufferSize;
  std::uint32_t type = 0;
  if (rt::reg::QueryValue(key.get(), rt::ToAnsi(SubKeyRef), type, buffer.data(), size) != rt::reg::kSuccess) {
    KeyVal.clear();
    return false;
  }
  if (size == 0) throw rt::Error(rt::ErrorKind::InvalidArgument);  // the key still closes

  // The terminator and the number come from the bytes as the registry gave
  // them; only text goes through the code page, once its terminator is off.
  std::string_view data(reinterpret_cast<const char*>(buffer.data()), size);
  if (data.back() == '\0') data.remove_suffix(1);
  switch (type) {
    case REG_SZ:
      KeyVal = rt::FromAnsi(data);
      break;
    case REG_DWORD:
      KeyVal = DecimalOf(data);
      break;
    default:
      break;  // other types leave KeyVal as the caller gave it
  }
  return true;
}
