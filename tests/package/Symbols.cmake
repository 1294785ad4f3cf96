# Reads a shared library's dynamic symbols and tells which belong to the standard library or
# Boost by their own qualified name (the name a symbol is of, not its parameters' types).

# The mangled names of the library's defined dynamic symbols.
function(read_dynamic_symbols nm library result)
  execute_process(COMMAND ${nm} -D --defined-only --format=posix ${library}
                  OUTPUT_VARIABLE out RESULT_VARIABLE failed ERROR_VARIABLE error)
  if(failed)
    message(FATAL_ERROR "${nm} ${library} failed: ${error}")
  endif()
  # posix format: NAME TYPE VALUE [SIZE], one symbol a line.
  string(REGEX REPLACE " [A-Za-z] [0-9a-f]+( [0-9a-f]+)?\n" ";" symbols "${out}")
  list(FILTER symbols EXCLUDE REGEX "^$")
  set(${result} "${symbols}" PARENT_SCOPE)
endfunction()

# The namespace a mangled symbol's own name is in when that is std (or libstdc++'s __gnu_cxx)
# or boost; empty otherwise, and for extern "C" names.
function(foreign_namespace symbol result)
  set(${result} "" PARENT_SCOPE)
  if(NOT symbol MATCHES "^_Z(.*)$")
    return()
  endif()
  set(name "${CMAKE_MATCH_1}")
  # Special names lead with what they are for: vtable, VTT, type information and its name,
  # guard variable, TLS init and wrapper, thunks with their offsets.
  string(REGEX REPLACE "^(TV|TT|TI|TS|GV|TH|TW|Thn?[0-9]+_|Tvn?[0-9]+_n?[0-9]+_)" "" name "${name}")
  # A local entity goes by the function it is local to; L marks internal linkage.
  string(REGEX REPLACE "^Z" "" name "${name}")
  string(REGEX REPLACE "^L" "" name "${name}")
  # A nested name may carry the qualifiers of a member function first; boost's names are
  # always nested, the standard library's may stand alone (std::cout is _ZSt4cout).
  if(name MATCHES "^N[rVKRO]*(.*)$")
    set(nested "${CMAKE_MATCH_1}")
    if(nested MATCHES "^S[tabsiod]")
      set(${result} "std" PARENT_SCOPE)
    elseif(nested MATCHES "^9__gnu_cxx")
      set(${result} "__gnu_cxx" PARENT_SCOPE)
    elseif(nested MATCHES "^5boost")
      set(${result} "boost" PARENT_SCOPE)
    endif()
  elseif(name MATCHES "^S[tabsiod]")
    set(${result} "std" PARENT_SCOPE)
  endif()
endfunction()

# The readable form of a mangled name, through c++filt when there is one.
function(readable_symbol cxxfilt symbol result)
  set(readable "${symbol}")
  if(cxxfilt)
    execute_process(COMMAND ${cxxfilt} ${symbol} OUTPUT_VARIABLE readable
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  set(${result} "${readable}" PARENT_SCOPE)
endfunction()
