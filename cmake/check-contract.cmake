# Fails when a platform's libraries lack a service of the platform contract
# (rt/platform.h), and names the service and the function.
# - TABLE, the service table (tests/contract/services.cpp), gives each
#   contract function its service, one entry a line.
# - OBJECT, the table's compiled object, refers to each function with its
#   exact signature, as the compiler read it from the contract header.
# - HEADER, the contract header: every function it declares at namespace
#   scope, one declaration a line, must have an entry in the table.
# - LIBRARIES, the platform's static libraries, must define each function with
#   that signature.
# Usage: cmake -DNM=nm -DPLATFORM=host -DHEADER=platform.h -DTABLE=services.cpp
#        -DOBJECT=services.o "-DLIBRARIES=a.a;b.a" -P check-contract.cmake

set(found "")

# The table: function -> service.
file(STRINGS "${TABLE}" entries REGEX "^[ \t]*{\"[^\"]+\", Address\\(&[A-Za-z0-9_:]+\\)},")
set(functions "")
foreach(entry IN LISTS entries)
  string(REGEX MATCH "{\"([^\"]+)\", Address\\(&([A-Za-z0-9_:]+)\\)}" _ "${entry}")
  list(APPEND functions "${CMAKE_MATCH_2}")
  set("service_${CMAKE_MATCH_2}" "${CMAKE_MATCH_1}")
endforeach()
if(NOT functions)
  message(FATAL_ERROR "${TABLE}: no service entries")
endif()

# The header: each function it declares has an entry.
file(STRINGS "${HEADER}" declarations REGEX "^[^ /#].*[ *&]([A-Za-z_][A-Za-z0-9_]*)\\(.*\\);$")
foreach(declaration IN LISTS declarations)
  string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_]*)\\(" _ "${declaration}")
  set(name "${CMAKE_MATCH_1}")
  set(listed FALSE)
  foreach(function IN LISTS functions)
    if(function MATCHES "(^|:)${name}$")
      set(listed TRUE)
    endif()
  endforeach()
  if(NOT listed)
    string(APPEND found "the contract declares ${name}, which the service table (${TABLE}) lacks\n")
  endif()
endforeach()

# Symbols as `nm -C` prints them, one a line: what `options` select in `file`.
function(symbols_of file options pattern result)
  execute_process(COMMAND ${NM} -C ${options} "${file}" OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} cannot read ${file}: ${error}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(names "")
  foreach(line IN LISTS lines)
    if(line MATCHES "${pattern}")
      list(APPEND names "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${result} "${names}" PARENT_SCOPE)
endfunction()

symbols_of("${OBJECT}" "--undefined-only" "^ *U (rt::.*)$" referenced)
set(defined "")
foreach(library IN LISTS LIBRARIES)
  symbols_of("${library}" "--defined-only" "^[0-9a-fA-F]+ [TW] (rt::.*)$" names)
  list(APPEND defined ${names})
endforeach()

# Each entry: its signature in the object, then the same in the libraries.
foreach(function IN LISTS functions)
  set(signature "")
  foreach(symbol IN LISTS referenced)
    string(REGEX REPLACE "\\[abi:[^]]*\\]" "" plain "${symbol}")
    string(FIND "${plain}" "(" paren)
    string(SUBSTRING "${plain}" 0 ${paren} name)
    if(name STREQUAL function)
      set(signature "${symbol}")
    endif()
  endforeach()
  if(signature STREQUAL "")
    string(APPEND found "the service table's ${function} is not a function of the contract\n")
  else()
    list(FIND defined "${signature}" at)
    if(at EQUAL -1)
      string(APPEND found "${PLATFORM} lacks \"${service_${function}}\": ${signature}\n")
    endif()
  endif()
endforeach()

# The findings go out as they are, one a line (see check-portable.cmake).
if(found)
  message(NOTICE "The ${PLATFORM} platform does not provide every service:\n${found}")
  message(FATAL_ERROR "the ${PLATFORM} platform lacks services of rt/platform.h")
endif()
message(STATUS "the ${PLATFORM} platform provides every service of rt/platform.h")
