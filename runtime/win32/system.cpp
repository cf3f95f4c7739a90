// Text through the ANSI code page, the registry, program start and file
// search, over the Win32 API.

#include "rt/error.h"
#include "rt/registry.h"
#include "rt/shell.h"
#include "win32.h"

namespace rt {

std::string ToAnsi(std::u16string_view text) {
  if (text.empty()) return {};
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int length = static_cast<int>(text.size());
  const int size = WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide, length, ansi.data(), size, nullptr, nullptr);
  return ansi;
}

Text FromAnsi(std::string_view ansi) {
  if (ansi.empty()) return {};
  const int length = static_cast<int>(ansi.size());
  const int size = MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, wide.data(), size);
  return Text(wide.begin(), wide.end());
}

namespace reg {

Status OpenKey(Key parent, const std::string& path, std::uint32_t options, std::uint32_t access, Key& result) {
  HKEY opened = nullptr;
  const LONG status = RegOpenKeyExA(reinterpret_cast<HKEY>(parent), path.c_str(), options, access, &opened);
  if (status == ERROR_SUCCESS) result = reinterpret_cast<Key>(opened);
  return status;
}

Status QueryValue(Key key, const std::string& name, std::uint32_t& type, std::uint8_t* data, std::uint32_t& size) {
  DWORD valueType = 0, valueSize = size;
  const LONG status = RegQueryValueExA(reinterpret_cast<HKEY>(key), name.c_str(), nullptr, &valueType, data, &valueSize);
  type = valueType;
  size = valueSize;
  return status;
}

Status CloseKey(Key key) { return RegCloseKey(reinterpret_cast<HKEY>(key)); }

}  // namespace reg

namespace {

// For its lifetime, a 32-bit process on 64-bit Windows sees the system folder
// itself instead of the 32-bit folder that Windows puts in its place. A
// program the registry names there, as it names the System Information
// tool, is then found and started. On 32-bit Windows it does nothing. The
// functions are looked up at run time, like everything newer than the oldest
// Windows supported. Redirection also decides which DLLs load, so keep the
// scope to the one call that names the file.
class SystemFolderUnredirected {
 public:
  SystemFolderUnredirected() {
    if (auto disable = win32::SystemFunction<BOOL(WINAPI*)(PVOID*)>(L"kernel32.dll", "Wow64DisableWow64FsRedirection"))
      disabled_ = disable(&previous_) != FALSE;
  }
  ~SystemFolderUnredirected() {
    if (!disabled_) return;
    if (auto revert = win32::SystemFunction<BOOL(WINAPI*)(PVOID)>(L"kernel32.dll", "Wow64RevertWow64FsRedirection"))
      revert(previous_);
  }
  SystemFolderUnredirected(const SystemFolderUnredirected&) = delete;
  SystemFolderUnredirected& operator=(const SystemFolderUnredirected&) = delete;

 private:
  PVOID previous_ = nullptr;
  bool disabled_ = false;
};

}  // namespace

long StartProgram(const Text& path, WindowStyle style) {
  if (path.find_first_not_of(u' ') == Text::npos) throw Error(ErrorKind::InvalidArgument);
  // The application name is the path itself, so nothing is parsed out of it;
  // the command line only repeats it, quoted, as the program's first argument.
  const std::wstring application = win32::Wide(path);
  std::wstring commandLine = L"\"" + application + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(style);
  PROCESS_INFORMATION process{};
  DWORD error = ERROR_SUCCESS;
  {
    SystemFolderUnredirected unredirected;
    if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, /*bInheritHandles=*/FALSE, 0,
                        nullptr, nullptr, &startup, &process))
      error = GetLastError();  // before the revert can change it
  }
  if (error != ERROR_SUCCESS) {
    switch (error) {
      case ERROR_ACCESS_DENIED:
      case ERROR_BAD_EXE_FORMAT:
        throw Error(ErrorKind::PermissionDenied);
      default:
        throw Error(ErrorKind::FileNotFound);
    }
  }
  win32::KernelHandle processHandle(process.hProcess), threadHandle(process.hThread);
  return static_cast<long>(process.dwProcessId);
}

Text FindFile(const Text& pattern) {
  if (pattern.empty()) throw Error(ErrorKind::BadFileName);
  std::wstring search = win32::Wide(pattern);
  if (search.back() == L'\\') search += L"*.*";  // a folder alone: any file in it
  SystemFolderUnredirected unredirected;
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW(search.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_INVALID_NAME || error == ERROR_BAD_PATHNAME || error == ERROR_DIRECTORY)
      throw Error(ErrorKind::BadFileName);
    return {};
  }
  const win32::Owned<HANDLE, &FindClose> closer(find);
  constexpr DWORD kNotOrdinary = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  do {
    if (!(found.dwFileAttributes & kNotOrdinary)) return win32::FromWide(found.cFileName);
  } while (FindNextFileW(find, &found));
  return {};
}

}  // namespace rt
