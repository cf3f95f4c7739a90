# Fails when a file in FOLDERS (a ;-list of folders, searched recursively, and
# files) holds an #if or names a platform type: the forms, their operations
# and the runtime's portable half must build unchanged on every platform.
# Usage: cmake -DFOLDERS=dir1;dir2 -P check-portable.cmake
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
      if(line MATCHES "^[ \t]*#[ \t]*if")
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
