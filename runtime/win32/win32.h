// What the Windows layer's files share: the Windows headers, text as wide
// strings, owning wrappers for handles, and functions looked up at run time.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

#include "rt/forms.h"
#include "rt/text.h"

namespace rt::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");

// The runtime's text and Windows' wide strings are the same UTF-16 units.
inline std::wstring Wide(const Text& text) { return std::wstring(text.begin(), text.end()); }
inline Text FromWide(const wchar_t* text) { return Text(text, text + lstrlenW(text)); }

// The runtime's colours and Windows' COLORREF are both 0x00BBGGRR.
inline COLORREF ColorRef(Colour colour) { return static_cast<COLORREF>(colour & 0x00FFFFFF); }

// A function of a system DLL that the oldest supported Windows may lack, or
// null there. Looked up by name, so that the program still starts where it
// is missing. A DLL the program does not link is loaded from the system
// folder only, never from the program's own, and stays loaded: what is
// looked up in it stays in use.
template <class F>
F SystemFunction(const wchar_t* module, const char* name) {
  HMODULE dll = GetModuleHandleW(module);
  if (!dll) dll = LoadLibraryExW(module, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return dll ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name))) : nullptr;
}

// A handle owned and released by `Release` when it goes: GDI objects,
// icons, global memory. Move-only; never converts from a raw handle implicitly.
template <class T, auto Release>
class Owned {
 public:
  Owned() = default;
  explicit Owned(T handle) : handle_(handle) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = other.handle_;
      other.handle_ = nullptr;
    }
    return *this;
  }
  ~Owned() { reset(); }
  T get() const { return handle_; }
  // Gives the handle up to whoever took it over.
  T release() {
    T handle = handle_;
    handle_ = nullptr;
    return handle;
  }
  void reset() {
    if (handle_) Release(handle_);
    handle_ = nullptr;
  }

 private:
  T handle_ = nullptr;
};

using Font = Owned<HFONT, &DeleteObject>;
using Brush = Owned<HBRUSH, &DeleteObject>;
using Icon = Owned<HICON, &DestroyIcon>;

// A kernel handle, closed when it goes.
class KernelHandle {
 public:
  explicit KernelHandle(HANDLE handle = nullptr) : handle_(handle) {}
  KernelHandle(const KernelHandle&) = delete;
  KernelHandle& operator=(const KernelHandle&) = delete;
  ~KernelHandle() {
    if (handle_ && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }

 private:
  HANDLE handle_;
};

}  // namespace rt::win32
