# Holds the plug-in's dynamic symbols to its interface: none of them is the standard library's
# or Boost's by its own name, and each thing that hosts and host integrators reach is there.
# Every fault is printed on a line of its own, beginning "symbol fault: ".
#
#   cmake -DLIBRARY=... -DNM=... [-DCXXFILT=...] -P CheckSymbols.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Symbols.cmake)

foreach(input LIBRARY NM)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "CheckSymbols.cmake needs -D${input}=...")
  endif()
endforeach()

# What must stay exported, as a pattern on the mangled name and what it is.
set(required
  "^QNInitialize_codemapping_cpp$|the entry point QNInitialize_codemapping_cpp"
  "^QNTerminate_codemapping_cpp$|the entry point QNTerminate_codemapping_cpp"
  "^QNVersion_codemapping_cpp$|the entry point QNVersion_codemapping_cpp"
  "^QNHostOperations_codemapping_cpp$|the table of host-facing operations QNHostOperations_codemapping_cpp"
  "^VNFEAT_CppCodeInterfaceCustomization$|the feature switch VNFEAT_CppCodeInterfaceCustomization"
  "^VNFEAT_CppIOCustomization$|the feature switch VNFEAT_CppIOCustomization"
  "^MessageCustomizationKind_EnumStr$|the value table MessageCustomizationKind_EnumStr"
  "^DDSConfigurationMode_EnumStr$|the value table DDSConfigurationMode_EnumStr"
  "^_ZTIN15codemapping_cpp15CppModelMappingE$|the type information of CppModelMapping"
  "^_ZTVN15codemapping_cpp15CppModelMappingE$|the vtable of CppModelMapping"
  "^_ZNK15codemapping_cpp15CppModelMapping|the const members of CppModelMapping"
  "^_ZN15codemapping_cpp15CppModelMapping27inportMappingEntityAddedMsg|an event-name constant"
  "^_ZN15codemapping_cpp6events27connectCppModelMappingEvent|events::connectCppModelMappingEvent")

read_dynamic_symbols(${NM} ${LIBRARY} symbols)
list(LENGTH symbols count)
set(faults "")
foreach(symbol IN LISTS symbols)
  foreign_namespace(${symbol} namespace)
  if(namespace)
    readable_symbol("${CXXFILT}" ${symbol} readable)
    list(APPEND faults "exports ${namespace}:: ${readable}")
  endif()
endforeach()
foreach(entry IN LISTS required)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 pattern)
  list(GET entry 1 what)
  set(found ${symbols})
  list(FILTER found INCLUDE REGEX "${pattern}")
  if(NOT found)
    list(APPEND faults "does not export ${what}")
  endif()
endforeach()

list(LENGTH faults fault_count)
if(fault_count GREATER 0)
  foreach(text IN LISTS faults)
    message("symbol fault: ${text}")
  endforeach()
  message(FATAL_ERROR "${LIBRARY}: ${fault_count} fault(s) in ${count} dynamic symbols; "
                      "what it exports is in codemapping_cpp/codemapping_cpp.map")
endif()
message(STATUS "${LIBRARY}: ${count} dynamic symbols, none of std:: or boost::")
