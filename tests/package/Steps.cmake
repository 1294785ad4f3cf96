# Steps of the tests that build and run consumers of the package: each runs a command and stops
# the test with the command's output when it fails or prints something other than expected.

# run_step(WHAT text COMMAND ... [EXPECT regex] [OUTPUT variable])
function(run_step)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "WHAT;EXPECT;OUTPUT" "COMMAND")
  execute_process(COMMAND ${arg_COMMAND} RESULT_VARIABLE failed OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  if(failed)
    message(FATAL_ERROR "${arg_WHAT} failed (${failed}):\n${arg_COMMAND}\n${out}")
  endif()
  if(DEFINED arg_EXPECT AND NOT out MATCHES "${arg_EXPECT}")
    message(FATAL_ERROR "${arg_WHAT} printed no match of '${arg_EXPECT}':\n${out}")
  endif()
  message(STATUS "${arg_WHAT}: ok")
  if(DEFINED arg_OUTPUT)
    set(${arg_OUTPUT} "${out}" PARENT_SCOPE)
  endif()
endfunction()

# `text` as a regular expression that matches it alone (for paths in expected output).
function(regex_literal text result)
  string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" escaped "${text}")
  set(${result} "${escaped}" PARENT_SCOPE)
endfunction()

# The arguments that configure a consumer as this build was configured.
function(consumer_configure_arguments result)
  set(arguments -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${BUILD_TYPE})
  if(CONSUMER_FLAGS)
    list(APPEND arguments "-DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}"
         "-DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_FLAGS}")
  endif()
  if(LAUNCHER)
    list(APPEND arguments -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
  endif()
  set(${result} ${arguments} PARENT_SCOPE)
endfunction()
