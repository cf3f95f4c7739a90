// What the Windows layer's files share: the Windows headers, text as wide
// strings, owning wrappers for handles, and functions looked up at run time.
//
// The build chooses the Windows headers: the system's for Pellorn.exe, the
// tests' own Win32 for the host. Wide text is WCHAR and its literals TEXT("..."),
// never wchar_t and L"...": wchar_t is UTF-16 only on Windows.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

#include "rt/forms.h"
#include "rt/text.h"

namespace rt::win32 {

static_assert(sizeof(WCHAR) == sizeof(char16_t), "Windows text is UTF-16");

// The runtime's text and Windows' wide strings are the same UTF-16 units.
using WideString = std::basic_string<WCHAR>;
inline WideString Wide(const Text& text) { return WideString(text.begin(), text.end()); }
inline Text FromWide(const WCHAR* text) { return Text(text, text + lstrlenW(text)); }

// The program's module: its resources, and the owner of its window classes.
inline HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

// The runtime's colours and Windows' COLORREF are both 0x00BBGGRR.
inline COLORREF ColorRef(Colour colour) { return static_cast<COLORREF>(colour & 0x00FFFFFF); }

// A function of a system DLL that the oldest supported Windows may lack, or
// null there. Looked up by name, so that the program still starts where it
// is missing. A DLL the program does not link is loaded from the system
// folder only, never from the program's own, and stays loaded: what is
// looked up in it stays in use.
template <class F>
F SystemFunction(const WCHAR* module, const char* name) {
  HMODULE dll = GetModuleHandleW(module);
  if (!dll) dll = LoadLibraryExW(module, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return dll ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name))) : nullptr;
}

// A handle owned, and released by `Release` when it goes. Move-only; it
// takes a raw handle only explicitly.
template <auto Release>
struct Releaser {
  template <class T>
  void operator()(T handle) const { Release(handle); }
};
template <class T, auto Release>
using Owned = std::unique_ptr<std::remove_pointer_t<T>, Releaser<Release>>;

// A top-level window. DestroyWindow "destroys the window's menu" and first
// its child and owned windows, so those are never owned on their own.
using Window = Owned<HWND, &DestroyWindow>;
// A menu "not assigned to a window", which the program must destroy itself
// (DestroyMenu). Once SetMenu assigns it, DestroyWindow destroys it with the
// window: the owner then lets it go (release()), never destroying it twice.
using Menu = Owned<HMENU, &DestroyMenu>;
using Font = Owned<HFONT, &DeleteObject>;
using Brush = Owned<HBRUSH, &DeleteObject>;
using Icon = Owned<HICON, &DestroyIcon>;
using GlobalMemory = Owned<HGLOBAL, &GlobalFree>;
using KernelHandle = Owned<HANDLE, &CloseHandle>;

}  // namespace rt::win32
