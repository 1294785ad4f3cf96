# Runs the API reference's Doxygen step (cmake/RunDoxygen.cmake) on a header with an
# undocumented function and expects it to fail naming that function, and nothing else.
#
#   cmake -DDOXYGEN=... -DOUTPUT=... -P CheckApiReferenceCatches.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DDOXYGEN=${DOXYGEN} -DINPUT=${CMAKE_CURRENT_LIST_DIR}/undocumented
          -DSTRIP=${CMAKE_CURRENT_LIST_DIR}/undocumented -DOUTPUT=${OUTPUT} -DVERSION=0
          -P ${CMAKE_CURRENT_LIST_DIR}/../../cmake/RunDoxygen.cmake
  RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT failed)
  message(FATAL_ERROR "the API reference passed a header with an undocumented function:\n${out}")
endif()
file(READ ${OUTPUT}/warnings.log warnings)
set(expected "^[^\n]*undocumented\\.hpp:9: error: Member undocumented\\(int argument\\) \\(function\\) of file undocumented\\.hpp is not documented\\.\n$")
if(NOT warnings MATCHES "${expected}")
  message(FATAL_ERROR "the API reference failed, but not for the undocumented function alone:\n"
                      "${warnings}${out}")
endif()
