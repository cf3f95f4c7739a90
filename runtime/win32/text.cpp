// Text through the system's ANSI code page, over the Win32 API.
#include "rt/platform.h"
#include "win32.h"

namespace rt {

// What the code page lacks becomes its default character, never a look-alike
// of Windows' best fit (U+FF3C would become a backslash in a key path). A UTF-8
// code page holds every character and takes no such flag.
std::string ToAnsi(std::u16string_view text) {
  if (text.empty()) return {};
  const auto* wide = reinterpret_cast<const WCHAR*>(text.data());
  const int length = static_cast<int>(text.size());
  const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int size = WideCharToMultiByte(CP_ACP, flags, wide, length, nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, flags, wide, length, ansi.data(), size, nullptr, nullptr);
  return ansi;
}

Text FromAnsi(std::string_view ansi) {
  if (ansi.empty()) return {};
  const int length = static_cast<int>(ansi.size());
  const int size = MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, nullptr, 0);
  win32::WideString wide(static_cast<std::size_t>(size), TEXT('\0'));
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, wide.data(), size);
  return Text(wide.begin(), wide.end());
}

}  // namespace rt
