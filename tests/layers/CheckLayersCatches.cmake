# Runs CheckLayers.cmake on a small tree that breaks each rule (violations/) and expects exactly
# the violations listed here: each one caught, and nothing reported that breaks no rule (a
# libvantor header beside a plug-in header of the same path, same-folder and commented
# includes, prefetches in the support layers, a comment that names the prefetch builtin, a public
# header that includes another public header and libvantor's).
set(fixture ${CMAKE_CURRENT_LIST_DIR}/violations)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DPLUGIN_DIR=${fixture}/codemapping_cpp -DHOST_DIR=${fixture}/libvantor
          -DLINKS_FILE=${fixture}/links.cmake -P ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

set(expected
  "codemapping_mapping links codemapping_legacy, which is not below mapping"
  "codemapping_sync links codemapping_validation, which is not below sync"
  "codemapping_validation links the shared plug-in codemapping_cpp"
  "codemapping_legacy links codemapping_frame, which is not below legacy"
  "libvantor (vantor) links the plug-in's codemapping_host"
  "libvantor (vantor) has the plug-in's folder <fixture>/codemapping_cpp on its include path"
  "include/codemapping_cpp/api.hpp is a public header and includes mapping/Model.hpp of mapping, which is not installed"
  "stray/ is not a layer of Layers.cmake"
  "Loose.hpp is outside every layer folder"
  "frame/ has sources but no library codemapping_frame"
  "host/View.hpp includes ../mapping/Model.hpp of mapping, which is not below host"
  "legacy/Reads.cpp includes sync/Steps.hpp of sync, which codemapping_legacy does not link"
  "mapping/Up.cpp includes legacy/Names.hpp of legacy, which is not below mapping"
  "mapping/Up.cpp includes frame/Entry.hpp of frame, which is not below mapping"
  "validation/Check.cpp includes sync/Steps.hpp of sync, which is not below validation"
  "libvantor/src/bridge.cpp includes the plug-in's ../../codemapping_cpp/mapping/Model.hpp"
  "libvantor/src/bridge.cpp includes the plug-in's mapping/Model.hpp"
  "mapping/Scan.cpp prefetches by hand, which only the support layer does"
  "libvantor/src/scan.cpp prefetches by hand, which only its support library does")

string(REPLACE "${fixture}" "<fixture>" output "${output}")
include(${CMAKE_CURRENT_LIST_DIR}/../support/ExpectReported.cmake)
expect_reported(NAME "The layer check" PREFIX "layer violation: " RESULT "${result}"
                OUTPUT "${output}" EXPECTED ${expected})
