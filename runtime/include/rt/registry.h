// The registry as portable code uses it: the Windows status codes, root
// handles, access rights and value types, and an owned open key. The three
// ANSI operations themselves are a platform service (rt/platform.h).
#pragma once

#include <cstdint>
#include <string>

#include "rt/platform.h"

namespace rt::reg {

using Status = decltype(CloseKey(Key{}));  // what the registry's operations (rt/platform.h) return

constexpr Status kSuccess = 0;
constexpr Status kFileNotFound = 2;
constexpr Status kAccessDenied = 5;
constexpr Status kInvalidHandle = 6;
constexpr Status kMoreData = 234;

// Roots are 32-bit values, sign-extended into a handle as Windows does.
constexpr Key Root(std::uint32_t value) { return static_cast<Key>(static_cast<std::int32_t>(value)); }
constexpr Key kClassesRoot = Root(0x80000000);
constexpr Key kCurrentUser = Root(0x80000001);
constexpr Key kLocalMachine = Root(0x80000002);
constexpr Key kUsers = Root(0x80000003);
constexpr Key kCurrentConfig = Root(0x80000005);

// Access rights.
constexpr std::uint32_t kQueryValue = 0x0001;
constexpr std::uint32_t kSetValue = 0x0002;
constexpr std::uint32_t kCreateSubKey = 0x0004;
constexpr std::uint32_t kEnumerateSubKeys = 0x0008;
constexpr std::uint32_t kNotify = 0x0010;
constexpr std::uint32_t kCreateLink = 0x0020;
constexpr std::uint32_t kDelete = 0x00010000;
constexpr std::uint32_t kReadControl = 0x00020000;
constexpr std::uint32_t kWriteDac = 0x00040000;
constexpr std::uint32_t kWriteOwner = 0x00080000;
constexpr std::uint32_t kRead = kReadControl | kQueryValue | kEnumerateSubKeys | kNotify;  // 0x20019
constexpr std::uint32_t kWriteRights = kSetValue | kCreateSubKey | kCreateLink | kDelete | kWriteDac | kWriteOwner;

// Value types.
constexpr std::uint32_t kSz = 1;
constexpr std::uint32_t kExpandSz = 2;
constexpr std::uint32_t kBinary = 3;
constexpr std::uint32_t kDword = 4;
constexpr std::uint32_t kMultiSz = 7;

// An open key, closed when it goes. Move-only; a failed Open() leaves it as
// it was.
class ScopedKey {
 public:
  ScopedKey() = default;
  ScopedKey(const ScopedKey&) = delete;
  ScopedKey& operator=(const ScopedKey&) = delete;
  ScopedKey(ScopedKey&& other) noexcept : key_(other.key_) { other.key_ = 0; }
  ScopedKey& operator=(ScopedKey&& other) noexcept {
    if (this != &other) {
      Close();
      key_ = other.key_;
      other.key_ = 0;
    }
    return *this;
  }
  ~ScopedKey() { Close(); }

  Status Open(Key parent, const std::string& path, std::uint32_t access) {
    Key opened = 0;
    const Status status = OpenKey(parent, path, 0, access, opened);
    if (status == kSuccess) {
      Close();
      key_ = opened;
    }
    return status;
  }
  Key get() const { return key_; }
  void Close() {
    if (key_) CloseKey(key_);
    key_ = 0;
  }

 private:
  Key key_ = 0;
};

}  // namespace rt::reg
