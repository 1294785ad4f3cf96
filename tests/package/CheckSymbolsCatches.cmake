# The symbol check's reading of mangled names: a symbol goes by its own qualified name, so
# each row's namespace is what CheckSymbols.cmake reports (empty: the symbol may be exported).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Symbols.cmake)

set(cases
  # std's own members, const or not, alone or nested, of templates over the plug-in's types
  "_ZNSt6vectorIiSaIiEE9push_backERKi|std"
  "_ZNKSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE4sizeEv|std"
  "_ZNSaIcED1Ev|std"
  "_ZSt4cout|std"
  "_ZStplIcSt11char_traitsIcESaIcEENSt7__cxx1112basic_stringIT_T0_T1_EEPKS5_RKS8_|std"
  "_ZTVSt23_Sp_counted_ptr_inplaceIN15codemapping_cpp10DDSMessageESaIvELN9__gnu_cxx12_Lock_policyE2EE|std"
  "_ZTISt19_Sp_make_shared_tag|std"
  "_ZZNSt19_Sp_make_shared_tag5_S_tiEvE5__tag|std"
  "_ZGVZNSt6locale7classicEvE1x|std"
  "_ZN9__gnu_cxx13new_allocatorIcE8allocateEmPKv|__gnu_cxx"
  # boost's, thunks and type information included
  "_ZN5boost6detail15sp_counted_base7releaseEv|boost"
  "_ZTSN5boost16bad_lexical_castE|boost"
  "_ZThn16_N5boost10wrapexceptINS_16bad_lexical_castEED1Ev|boost"
  "_ZTv0_n24_N5boost9exceptionD0Ev|boost"
  # the plug-in's own, whatever types their parameters or template arguments have
  "_ZN15codemapping_cpp6events27connectCppModelMappingEventERKN5boost8signals24slotIFvvENS1_8functionIS4_EEEE|"
  "_ZN15codemapping_cpp8DDSUtils16updateDDSMappingINS_18MessagePortMappingINS_6InportEEEEEvP8VNRootBDRKSt6vectorIPNS_12BlockMappingESaIS9_EEb|"
  "_ZNK15codemapping_cpp15CppModelMapping7getNameB5cxx11Ev|"
  "_ZTIN15codemapping_cpp15CppModelMappingE|"
  "_ZThn8_N15codemapping_cpp15CppModelMappingD1Ev|"
  # names outside both namespaces that merely look like them
  "QNInitialize_codemapping_cpp|"
  "stdout_lines|"
  "_Z5boostv|"
  "_Z3stdi|"
  "_ZN2vn12ModelMapping14startListeningEv|")

set(wrong 0)
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 symbol)
  list(LENGTH entry parts)
  set(expected "")
  if(parts GREATER 1)
    list(GET entry 1 expected)
  endif()
  foreign_namespace(${symbol} namespace)
  if(NOT namespace STREQUAL expected)
    message("misread: ${symbol}: '${namespace}', expected '${expected}'")
    math(EXPR wrong "${wrong} + 1")
  endif()
endforeach()
if(wrong GREATER 0)
  message(FATAL_ERROR "${wrong} symbol(s) misread")
endif()
