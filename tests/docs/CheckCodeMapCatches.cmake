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

string(REPLACE "\n" ";" lines "${output}")
set(reported "")
foreach(line IN LISTS lines)
  if(line MATCHES "^code-map: (.*)$")
    list(APPEND reported "${CMAKE_MATCH_1}")
  endif()
endforeach()
set(missing ${expected})
list(REMOVE_ITEM missing ${reported})
set(unexpected ${reported})
list(REMOVE_ITEM unexpected ${expected})
if(result EQUAL 0 OR missing OR unexpected)
  list(JOIN missing "\n  " missing)
  list(JOIN unexpected "\n  " unexpected)
  message(FATAL_ERROR "The code-map check exited with ${result}.\nMissed:\n  ${missing}\n"
                      "Reported without cause:\n  ${unexpected}\nIts output:\n${output}")
endif()
