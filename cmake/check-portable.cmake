# Fails when a file in FOLDERS (a ;-list of folders, searched recursively, and
# files) holds an #if, names a platform type, or includes a platform, POSIX
# or toolkit header: the forms, their operations and the runtime's portable
# half must build unchanged on every platform.
# Usage: cmake -DFOLDERS=dir1;dir2 -P check-portable.cmake

# Headers portable code may not include, by what they belong to; names are
# compared in lower case, as Windows' file system compares them. The
# standard C and C++ headers stay allowed, ISO C's <signal.h> and <errno.h>
# among them.
# - Windows: the SDK's headers, its win*.h and *api.h families and the
#   layer's own win32.h among them.
set(WINDOWS_HEADERS "^(windows|windowsx|commctrl|commdlg|shellapi|shlobj|shlwapi|shobjidl|objbase|ole2|oleauto|olectl|unknwn|wtypes|basetsd|rpc|uxtheme|dwmapi|richedit|imm|tchar|mmsystem|tlhelp32|dbghelp|psapi|strsafe|versionhelpers|setupapi|lmcons|ntstatus|direct|io|conio|process|crtdbg|win[a-z0-9_]*|[a-z0-9_]+api)\\.h$")
# - POSIX and Unix: what ISO C and C++ do not have.
set(POSIX_HEADERS "^((sys|netinet|arpa|net|linux|asm)/.*|(unistd|pwd|grp|fcntl|dlfcn|pthread|dirent|poll|termios|spawn|sched|semaphore|netdb|iconv|langinfo|glob|fnmatch|regex|libgen|syslog|utime|utmpx|strings|wordexp|ftw|mqueue|aio|nl_types|ulimit|alloca|malloc|execinfo|endian|byteswap|getopt|err|features)\\.h)$")
# - Toolkits: FLTK, X11 and its extensions, xcb, fontconfig, Xft, FreeType.
set(TOOLKIT_HEADERS "^((fl|x11|xcb|fontconfig|xft|freetype)/.*|ft2build\\.h)$")

set(found "")
foreach(folder IN LISTS FOLDERS)
  if(IS_DIRECTORY "${folder}")
    file(GLOB_RECURSE files LIST_DIRECTORIES false "${folder}/*")
  else()
    set(files "${folder}")
  endif()
  foreach(path IN LISTS files)
    file(STRINGS "${path}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      set(refused "")
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"]([^>\"]+)[>\"])")
        set(header "${CMAKE_MATCH_1}")  # as written, with its <> or ""
        string(TOLOWER "${CMAKE_MATCH_2}" name)
        if(name MATCHES "${WINDOWS_HEADERS}")
          set(refused "Windows")
        elseif(name MATCHES "${POSIX_HEADERS}")
          set(refused "POSIX")
        elseif(name MATCHES "${TOOLKIT_HEADERS}")
          set(refused "toolkit")
        endif()
      endif()
      if(refused)
        string(APPEND found "${path}:${number}: includes the ${refused} header ${header}\n")
      elseif(line MATCHES "^[ \t]*#[ \t]*if")
        string(APPEND found "${path}:${number}: #if\n")
      elseif(line MATCHES "(^|[^A-Za-z0-9_])(HWND|HKEY|HINSTANCE|Fl_[A-Za-z0-9_]+|Window|Display)([^A-Za-z0-9_]|$)")
        string(APPEND found "${path}:${number}: names the platform type ${CMAKE_MATCH_2}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
# The findings go out as they are: FATAL_ERROR would rewrap them at a width
# that depends on the length of the path.
if(found)
  message(NOTICE "Platform code in portable files:\n${found}")
  message(FATAL_ERROR "portable files hold platform code")
endif()
