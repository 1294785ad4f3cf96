# Installs the built tree into a fresh prefix and uses it as another project would: its public
# headers alone, a CMake consumer found through find_package, the getting-started program built
# from the installed document's own files with CMake and with pkg-config, the installed vantor
# with no environment to help it, a host that opens the installed plug-in, pkg-config for
# libvantor, the installed documents' links and example script, and the installed plug-in's
# dynamic symbols.
#
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DPUBLIC_HEADERS=... -DGENERATOR=... -DCXX=...
#         -DBUILD_TYPE=... -DVERSION=... -DNM=... -DPKG_CONFIG=... [-DCONSUMER_FLAGS=...]
#         [-DLAUNCHER=...] [-DPYTHON=... -DSANITIZER_ENV=...]
#         -P RunInstalledConsumer.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Steps.cmake)
regex_literal(${VERSION} version_pattern)

set(prefix ${WORK_DIR}/prefix)
set(build ${WORK_DIR}/build)
set(docs ${prefix}/share/doc/codemapping_cpp)
file(REMOVE_RECURSE ${WORK_DIR})

run_step(WHAT "cmake --install" COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# Headers: libvantor's public ones and the plug-in's public ones, none of its layers' or of the
# host's private support library.
file(GLOB_RECURSE installed RELATIVE ${prefix}/include ${prefix}/include/*)
file(GLOB public RELATIVE ${PUBLIC_HEADERS} ${PUBLIC_HEADERS}/*)
list(TRANSFORM public PREPEND codemapping_cpp/)
set(unexpected ${installed})
list(FILTER unexpected EXCLUDE REGEX "^vantor/[^/]+\\.hpp$")
list(REMOVE_ITEM unexpected ${public})
set(missing ${public})
list(REMOVE_ITEM missing ${installed})
if(unexpected OR missing)
  message(FATAL_ERROR "the installed headers are not the public ones:\n"
                      "installed besides them: ${unexpected}\nmissing: ${missing}")
endif()
message(STATUS "the installed headers are the public ones: ok")

consumer_configure_arguments(arguments)
run_step(WHAT "configuring a find_package consumer"
  COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/consumer -B ${build} ${arguments}
          -DCMAKE_PREFIX_PATH=${prefix} -DEXPECTED_VERSION=${VERSION})
run_step(WHAT "building it" COMMAND ${CMAKE_COMMAND} --build ${build})
include(${build}/found.cmake)
# vantor names the plug-in by the path it resolved itself from.
file(REAL_PATH ${PLUGIN_DIR} plugin_dir)
regex_literal(${plugin_dir} plugin_dir_pattern)
regex_literal(${prefix} prefix_pattern)

# Nothing in the environment points at the tree: each part finds the others from where it is.
set(bare ${CMAKE_COMMAND} -E env --unset=VANTOR_PLUGIN --unset=LD_LIBRARY_PATH)
run_step(WHAT "the consumer" COMMAND ${bare} ${build}/consumer
  EXPECT "^Vantor\\.CppModelMapping\\.ModelMapping Component ${version_pattern}\n$")
run_step(WHAT "the installed vantor package" COMMAND ${bare} ${CLI} package
  EXPECT "class Vantor\\.CppModelMapping\\.ModelMapping < Vantor\\.ModelMapping")
run_step(WHAT "the installed vantor --version" COMMAND ${bare} ${CLI} --version
  EXPECT "plug-in ${version_pattern} \\(${plugin_dir_pattern}/libcodemapping_cpp\\.so\\)")
run_step(WHAT "a host opening the installed plug-in"
  COMMAND ${bare} ${build}/plugin_probe ${PLUGIN_DIR}/libcodemapping_cpp.so
  EXPECT "^plug-in ${version_pattern}\n$")

if(NOT PKG_CONFIG)
  message(FATAL_ERROR "pkg-config is missing; scripts/bootstrap installs it")
endif()
file(GLOB_RECURSE pc_files ${prefix}/*/vantor.pc)
list(GET pc_files 0 pc_file)
get_filename_component(pc_dir ${pc_file} DIRECTORY)
run_step(WHAT "pkg-config --cflags --libs vantor"
  COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} ${PKG_CONFIG} --cflags --libs vantor
  EXPECT "-I${prefix_pattern}/include.* -L${prefix_pattern}/.* -lvantor" OUTPUT flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
separate_arguments(consumer_flags UNIX_COMMAND "${CONSUMER_FLAGS}")
file(WRITE ${WORK_DIR}/host.cpp
  "#include <iostream>\n#include <vantor/text.hpp>\n#include <vantor/version.hpp>\n"
  "int main() { std::cout << vn::utf16ToUtf8(vn::utf8ToUtf16(vn::kHostVersion)) << '\\n'; }\n")
run_step(WHAT "compiling with pkg-config's flags"
  COMMAND ${CXX} ${consumer_flags} ${WORK_DIR}/host.cpp ${flags} -o ${WORK_DIR}/host)
string(REGEX MATCH "-L([^ ;]+)" _ "${flags}")
run_step(WHAT "the pkg-config host"
  COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${CMAKE_MATCH_1} ${WORK_DIR}/host
  EXPECT "^[0-9]+(\\.[0-9]+)*\n$")

# The getting-started program, from the installed document's own files: built with CMake, run
# on the installed example, its saved model read back by the installed vantor; then built with
# pkg-config's flags (the plug-in's .pc file requires libvantor's and gives the plug-in's folder
# and the standard) and run again.
set(started ${WORK_DIR}/getting-started)
file(MAKE_DIRECTORY ${started})
write_marked_blocks(${docs}/docs/getting-started.md ${started} started_files)
file(READ ${started}/expected-output.txt started_output)
regex_literal("${started_output}" started_pattern)
run_step(WHAT "configuring the getting-started program"
  COMMAND ${CMAKE_COMMAND} -S ${started} -B ${started}/build ${arguments}
          -DCMAKE_PREFIX_PATH=${prefix})
run_step(WHAT "building it" COMMAND ${CMAKE_COMMAND} --build ${started}/build)
run_step(WHAT "the getting-started program"
  COMMAND ${bare} ${started}/build/mapping_tour ${docs}/examples/controller.model.json
          ${started}/out.model.json
  EXPECT "^${started_pattern}$")
run_step(WHAT "its saved model"
  COMMAND ${bare} ${CLI} get ${started}/out.model.json CppClassReference.ClassName
  EXPECT "^\"SpeedController\"\n$")
run_step(WHAT "pkg-config --cflags --libs codemapping_cpp"
  COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} ${PKG_CONFIG} --cflags --libs
          codemapping_cpp
  EXPECT "-I${prefix_pattern}/include.*-std=c\\+\\+20.* -lcodemapping_cpp.* -lvantor"
  OUTPUT plugin_flags)
separate_arguments(plugin_flags UNIX_COMMAND "${plugin_flags}")
run_step(WHAT "compiling the getting-started program with pkg-config's flags"
  COMMAND ${CXX} ${consumer_flags} ${started}/main.cpp ${plugin_flags} -o ${started}/pc_tour)
run_step(WHAT "the pkg-config getting-started program"
  COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${CMAKE_MATCH_1} ${started}/pc_tour
          ${docs}/examples/controller.model.json ${started}/pc_out.model.json
  EXPECT "^${started_pattern}$")

# The documents and examples as the installed README links them, and the example script run from
# another folder: its paths are relative to the script.
check_markdown_links(${docs})
file(MAKE_DIRECTORY ${WORK_DIR}/elsewhere)
run_step(WHAT "the installed example script"
  COMMAND ${CMAKE_COMMAND} -E chdir ${WORK_DIR}/elsewhere ${bare} ${CLI} run
          ${docs}/examples/edit-controller.vantor
  EXPECT "\"format\": \"vantor-model\"")

# The Python package in the site folder a venv at the prefix would search, finding libvantor and
# the plug-in from there.
if(PYTHON)
  file(GLOB site ${prefix}/lib/python3*/site-packages)
  if(NOT EXISTS ${site}/vantor/__init__.pyi)
    message(FATAL_ERROR "no Python package with its stubs under ${prefix}/lib/python3*/site-packages")
  endif()
  run_step(WHAT "the installed Python package"
    COMMAND ${bare} PYTHONPATH=${site} ${SANITIZER_ENV} ${PYTHON} -c
            "import vantor; m = vantor.open('${docs}/examples/controller.model.json'); print(vantor.load_plugin()); print(m.mapping.CppClassReference.ClassName)"
    EXPECT "^${plugin_dir_pattern}/libcodemapping_cpp\\.so\nTorqueController\n$")
endif()

run_step(WHAT "the installed plug-in's dynamic symbols"
  COMMAND ${CMAKE_COMMAND} -DLIBRARY=${PLUGIN_DIR}/libcodemapping_cpp.so -DNM=${NM}
          -P ${CMAKE_CURRENT_LIST_DIR}/CheckSymbols.cmake)
