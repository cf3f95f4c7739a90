// Starting a program and searching for a file, over the Win32 API.
#include "rt/error.h"
#include "rt/shell.h"
#include "win32.h"

namespace rt {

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
    if (auto disable = win32::SystemFunction<BOOL(WINAPI*)(PVOID*)>(TEXT("kernel32.dll"), "Wow64DisableWow64FsRedirection"))
      disabled_ = disable(&previous_) != FALSE;
  }
  ~SystemFolderUnredirected() {
    if (!disabled_) return;
    if (auto revert = win32::SystemFunction<BOOL(WINAPI*)(PVOID)>(TEXT("kernel32.dll"), "Wow64RevertWow64FsRedirection"))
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
  const win32::WideString application = win32::Wide(path);
  win32::WideString commandLine = TEXT("\"") + application + TEXT("\"");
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
  win32::WideString search = win32::Wide(pattern);
  if (search.back() == TEXT('\\')) search += TEXT("*.*");  // a folder alone: any file in it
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
