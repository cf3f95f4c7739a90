# Writes a C++ source that carries a file's bytes, for rt::AppIconFile().
# Usage: cmake -DINPUT=file.ico -DOUTPUT=icon_data.cpp -P embed.cmake
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}"
"// Generated from resources/pellorn.ico by the build.\n"
"#include \"rt/icon.h\"\n"
"namespace rt {\n"
"namespace { const std::uint8_t kIcon[] = {${bytes}}; }\n"
"std::span<const std::uint8_t> AppIconFile() { return kIcon; }\n"
"}  // namespace rt\n")
