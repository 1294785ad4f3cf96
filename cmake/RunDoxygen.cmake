# Generates the API reference of headers with Doxygen into a folder of its own, and fails with
# Doxygen's warnings (an undocumented public symbol, a documentation error) when it gives any.
#
#   cmake -DDOXYGEN=... -DINPUT="dir;file;..." -DSTRIP="dir;..." -DOUTPUT=... -DVERSION=...
#         -P RunDoxygen.cmake
cmake_minimum_required(VERSION 3.25)
foreach(input DOXYGEN INPUT OUTPUT VERSION)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "RunDoxygen.cmake needs -D${input}=...")
  endif()
endforeach()

# Doxygen's lists are blank-separated, each item quoted.
function(doxygen_list items result)
  set(quoted "")
  foreach(item IN LISTS items)
    string(APPEND quoted " \"${item}\"")
  endforeach()
  set(${result} "${quoted}" PARENT_SCOPE)
endfunction()
doxygen_list("${INPUT}" DOXYGEN_INPUT)
doxygen_list("${STRIP}" DOXYGEN_STRIP)
set(DOXYGEN_OUTPUT ${OUTPUT})
set(DOXYGEN_VERSION_NUMBER ${VERSION})

file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT})
configure_file(${CMAKE_CURRENT_LIST_DIR}/Doxyfile.in ${OUTPUT}/Doxyfile @ONLY)
execute_process(COMMAND ${DOXYGEN} ${OUTPUT}/Doxyfile RESULT_VARIABLE failed
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(READ ${OUTPUT}/warnings.log warnings)
if(failed OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "doxygen found faults in the documentation of the public headers:\n"
                      "${warnings}${out}")
endif()
message(STATUS "API reference: ${OUTPUT}/html/index.html")
