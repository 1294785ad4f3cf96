# Builds a project that adds codemapping_cpp with add_subdirectory, and runs its program.
#
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -DCXX=... -DBUILD_TYPE=... -DVERSION=...
#         -DJOBS=... [-DCONSUMER_FLAGS=...] [-DLAUNCHER=...] -P RunSubprojectConsumer.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Steps.cmake)
regex_literal(${VERSION} version_pattern)

set(build ${WORK_DIR}/build)
consumer_configure_arguments(arguments)
run_step(WHAT "configuring an add_subdirectory consumer"
  COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/subproject -B ${build} ${arguments}
          -DCODEMAPPING_SOURCE_DIR=${SOURCE_DIR})
run_step(WHAT "building it" COMMAND ${CMAKE_COMMAND} --build ${build} -j ${JOBS})
run_step(WHAT "the consumer" COMMAND ${build}/consumer
  EXPECT "^Vantor\\.CppModelMapping\\.ModelMapping Component ${version_pattern}\n$")
