// Starting a program and searching for a file, over the Win32 API.
#include "rt/error.h"
#include "rt/platform.h"
#include "win32.h"

namespace rt {

namespace {

// `path` as a 32-bit process on 64-bit Windows must give it to reach the
// system folder itself, not the 32-bit folder that WOW64 redirects it to: a
// path in %windir%\System32 goes through Sysnative, the alias the redirector
// leaves alone. A program the registry names there, as it names the System
// Information tool, is then found and started, while redirection stays on
// for everything else (the DLLs a call loads). Any other path, and every
// path on 32-bit Windows, stays as it is.
win32::WideString Native(win32::WideString path) {
  BOOL wow64 = FALSE;
  WCHAR windows[MAX_PATH];
  const UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
  if (!IsWow64Process(GetCurrentProcess(), &wow64) || !wow64 || length == 0 || length >= MAX_PATH) return path;
  win32::WideString folder(windows, length);
  if (folder.back() != TEXT('\\')) folder += TEXT('\\');  // only a drive's root ends in one
  const win32::WideString system = folder + TEXT("System32\\");
  const int size = static_cast<int>(system.size());
  if (path.size() < system.size() ||
      CompareStringOrdinal(path.c_str(), size, system.c_str(), size, /*bIgnoreCase=*/TRUE) != CSTR_EQUAL)
    return path;
  return folder + TEXT("Sysnative\\") + path.substr(system.size());
}

}  // namespace

long StartProgram(const Text& path, WindowStyle style) {
  if (path.find_first_not_of(u' ') == Text::npos) throw Error(ErrorKind::InvalidArgument);
  // The application name is the path itself, so nothing is parsed out of it;
  // the command line only repeats it, quoted, as the program's first argument:
  // as given, since a Sysnative path means nothing to a 64-bit program.
  const win32::WideString given = win32::Wide(path), application = Native(given);
  win32::WideString commandLine = TEXT("\"") + given + TEXT("\"");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(style);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, /*bInheritHandles=*/FALSE, 0,
                      nullptr, nullptr, &startup, &process)) {
    switch (GetLastError()) {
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
  win32::WideString search = Native(win32::Wide(pattern));
  if (search.back() == TEXT('\\')) search += TEXT("*.*");  // a folder alone: any file in it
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
