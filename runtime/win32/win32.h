// What the Windows layer's files share: the Windows headers, text as wide
// strings, owning wrappers for handles, and DPI.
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

// A GDI object (font, pen, brush) owned and deleted when it goes.
template <class T>
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(T object) : object_(object) {}
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  GdiObject(GdiObject&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  GdiObject& operator=(GdiObject&& other) noexcept {
    if (this != &other) {
      reset();
      object_ = other.object_;
      other.object_ = nullptr;
    }
    return *this;
  }
  ~GdiObject() { reset(); }
  T get() const { return object_; }
  void reset() {
    if (object_) DeleteObject(object_);
    object_ = nullptr;
  }

 private:
  T object_ = nullptr;
};

// Selects an object into a device context for the scope.
class Selection {
 public:
  Selection(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~Selection() { SelectObject(dc_, old_); }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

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

// The DPI a window is shown at (the system's on Windows before 10).
int DpiOf(HWND window);

}  // namespace rt::win32
