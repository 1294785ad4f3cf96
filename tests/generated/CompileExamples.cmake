# Generates the code of every example (with --sync) and compiles all of it with one C++
# compiler in one invocation, warnings as errors, then links it into one shared library that may
# leave nothing undefined. The examples that are fixtures of a validation failure must fail and
# name their problems instead.
# Besides, the script variants.vantor generates the settings the examples do not hold.
#   cmake -DVANTOR=... -DEXAMPLES=... -DTESTS=... -DWORK=... -DCXX=g++ -DCC=gcc -DIDLC=idlc
#         -P CompileExamples.cmake
cmake_minimum_required(VERSION 3.25)
foreach(variable VANTOR EXAMPLES TESTS WORK CXX CC IDLC)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "CompileExamples.cmake needs -D${variable}=...")
  endif()
endforeach()

# docs/code-generation.md#the-examples names them.
set(validation_failures functions.model.json)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/objects)
file(GLOB models RELATIVE ${EXAMPLES} ${EXAMPLES}/*.model.json)
# The hierarchy's top model brings the classes of the models it references.
list(APPEND models hierarchy/top.model.json)

set(sources)
foreach(model ${models})
  string(REGEX REPLACE "[/.]" "_" folder ${model})
  execute_process(COMMAND ${VANTOR} generate --sync ${EXAMPLES}/${model} -o ${WORK}/${folder}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  get_filename_component(name ${model} NAME)
  if(name IN_LIST validation_failures)
    if(NOT result EQUAL 1 OR NOT out MATCHES ": error: ")
      message(FATAL_ERROR "${model} is a validation failure, but generate answered ${result}:\n${out}${err}")
    endif()
    continue()
  endif()
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "generate ${model} failed (${result}):\n${out}${err}")
  endif()
  file(GLOB generated ${WORK}/${folder}/*.cpp)
  list(APPEND sources ${generated})
endforeach()

configure_file(${TESTS}/variants.vantor.in ${WORK}/variants.vantor @ONLY)
execute_process(COMMAND ${VANTOR} run ${WORK}/variants.vantor WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "variants.vantor failed (${result}):\n${out}${err}")
endif()
file(GLOB generated ${WORK}/variants/*.cpp ${WORK}/outer/*.cpp)
list(APPEND sources ${generated})

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK}/objects
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}\nfailed (${result}):\n${out}${err}")
  endif()
endfunction()

# Every example with DDS ports writes the same message type.
run(${IDLC} -l c -o ${WORK}/dds ${WORK}/basic_model_json/vantor_signal.idl)
run(${CC} -fPIC -c ${WORK}/dds/vantor_signal.c -o vantor_signal.o)
run(${CXX} -std=c++17 -Wall -Wextra -Werror -fPIC -I${WORK}/dds -c ${sources})
file(GLOB objects ${WORK}/objects/*.o)
run(${CXX} -shared -Wl,--no-undefined -o libexamples.so ${objects} -lddsc -lrt)
list(LENGTH sources count)
message(STATUS "${count} generated sources compiled and linked with ${CXX}")
