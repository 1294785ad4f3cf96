# Runs CheckCodeMap.cmake on a code map with one fault of each kind (faults/code-map.md) and
# expects exactly the faults listed here: each one caught, and nothing reported that is right.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT} -DMAP=${CMAKE_CURRENT_LIST_DIR}/faults/code-map.md
          -P ${CMAKE_CURRENT_LIST_DIR}/CheckCodeMap.cmake
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

set(expected
  "line 6: ModelSync::noSuchPass is not in codemapping_cpp/sync/ModelSync.cpp"
  "line 7: codemapping_cpp/sync/NoSuchFile.cpp does not exist"
  "line 9: codemapping_cpp/mapping/Gone.hpp does not exist"
  "line 13: neverDefinedAnywhere is not in codemapping_cpp/sync/SyncLayer.cpp")

include(${CMAKE_CURRENT_LIST_DIR}/../support/ExpectReported.cmake)
expect_reported(NAME "The code-map check" PREFIX "code-map: " RESULT "${result}"
                OUTPUT "${output}" EXPECTED ${expected})
