# The Windows layer's sources: built into Pellorn.exe, and for the tests on
# the host against the tests' own Win32.
set(RT_WIN32_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form_peer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text.cpp)
# Its compile definitions, the same in both builds.
set(RT_WIN32_DEFINITIONS UNICODE _UNICODE _WIN32_WINNT=0x0601)
