# Makes the Debian package of the built tree with `cpack -G DEB`, unpacks it into a folder of its
# own with `dpkg-deb -x` (nothing goes into the machine's root), runs the unpacked vantor and
# checks the package's Depends.
#
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DVERSION=... -DCPACK=... -P RunDebianPackage.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Steps.cmake)
regex_literal(${VERSION} version_pattern)
find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message(FATAL_ERROR "dpkg-deb is missing")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
run_step(WHAT "cpack -G DEB"
  COMMAND ${CMAKE_COMMAND} -E chdir ${BUILD_DIR} ${CPACK} -G DEB -B ${WORK_DIR})
file(GLOB deb ${WORK_DIR}/*.deb)
list(LENGTH deb count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages: ${deb}")
endif()

run_step(WHAT "dpkg-deb -I" COMMAND ${DPKG_DEB} -I ${deb}
  EXPECT "Package: codemapping-cpp\n.*Version: ${version_pattern}" OUTPUT info)
# Its dependencies are the system's libraries; its own libraries come with it.
string(REGEX MATCH "Depends: [^\n]*" depends "${info}")
foreach(library libc6 libstdc\\+\\+6)
  if(NOT depends MATCHES "${library} \\(>= ")
    message(FATAL_ERROR "the package does not depend on ${library}: ${depends}")
  endif()
endforeach()
if(depends MATCHES "vantor|codemapping")
  message(FATAL_ERROR "the package depends on a library it holds: ${depends}")
endif()
message(STATUS "${depends}: ok")

set(root ${WORK_DIR}/root)
run_step(WHAT "dpkg-deb -x" COMMAND ${DPKG_DEB} -x ${deb} ${root})
file(REAL_PATH ${root}/usr/lib/vantor/plugins plugin_dir)
regex_literal(${plugin_dir} plugin_pattern)
run_step(WHAT "the unpacked vantor --version"
  COMMAND ${CMAKE_COMMAND} -E env --unset=VANTOR_PLUGIN --unset=LD_LIBRARY_PATH
          ${root}/usr/bin/vantor --version
  EXPECT "^vantor ${version_pattern}\n.*plug-in ${version_pattern} \\(${plugin_pattern}/libcodemapping_cpp\\.so\\)")
foreach(file share/man/man1/vantor-sync.1 share/bash-completion/completions/vantor
        share/doc/codemapping_cpp/README.md lib/pkgconfig/codemapping_cpp.pc
        lib/python3/dist-packages/vantor/__init__.pyi)
  if(NOT EXISTS ${root}/usr/${file})
    message(FATAL_ERROR "the package holds no /usr/${file}")
  endif()
endforeach()
message(STATUS "the manual pages, completion, documents and .pc files: ok")
file(REMOVE_RECURSE ${WORK_DIR})
