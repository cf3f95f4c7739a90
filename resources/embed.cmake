# Writes resources::AppIcon() for the program: the icon's resource id, and,
# when BYTES is ON (the host, which has no resources), the .ico file's bytes.
# Usage: cmake -DINPUT=file.ico -DOUTPUT=app_icon.cpp -DBYTES=ON|OFF -P embed.cmake
set(file "{}")
if(BYTES)
  file(READ "${INPUT}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  set(data "namespace { const std::uint8_t kIcon[] = {${bytes}}; }\n")
  set(file "kIcon")
endif()
file(WRITE "${OUTPUT}"
"// Generated from resources/pellorn.ico by the build.\n"
"#include \"resources/icon.h\"\n"
"#include \"resources/resource.h\"\n"
"${data}"
"rt::IconSource resources::AppIcon() { return {IDI_APPLICATION_ICON, ${file}}; }\n")
