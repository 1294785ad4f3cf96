# Installs the built tree into a fresh prefix and uses it as another project would: a CMake
# consumer found through find_package, the installed vantor with no environment to help it, a
# host that opens the installed plug-in, pkg-config for libvantor and for the plug-in, the
# installed documents' links and example script, and the installed plug-in's dynamic symbols.
#
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DGENERATOR=... -DCXX=... -DBUILD_TYPE=...
#         -DVERSION=... -DNM=... -DPKG_CONFIG=... [-DCONSUMER_FLAGS=...] [-DLAUNCHER=...]
#         [-DPYTHON=... -DSANITIZER_ENV=...]
#         -P RunInstalledConsumer.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Steps.cmake)
regex_literal(${VERSION} version_pattern)

set(prefix ${WORK_DIR}/prefix)
set(build ${WORK_DIR}/build)
file(REMOVE_RECURSE ${WORK_DIR})

run_step(WHAT "cmake --install" COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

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

# The plug-in's .pc file requires libvantor's and gives the plug-in's folder and the standard.
run_step(WHAT "pkg-config --cflags --libs codemapping_cpp"
  COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} ${PKG_CONFIG} --cflags --libs
          codemapping_cpp
  EXPECT "-I${prefix_pattern}/include/codemapping_cpp.*-std=c\\+\\+20.* -lcodemapping_cpp.* -lvantor"
  OUTPUT plugin_flags)
separate_arguments(plugin_flags UNIX_COMMAND "${plugin_flags}")
run_step(WHAT "compiling the consumer with pkg-config's flags"
  COMMAND ${CXX} ${consumer_flags} ${CMAKE_CURRENT_LIST_DIR}/consumer/consumer.cpp
          ${plugin_flags} -o ${WORK_DIR}/pc_consumer)
run_step(WHAT "the pkg-config consumer"
  COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${CMAKE_MATCH_1} ${WORK_DIR}/pc_consumer
  EXPECT "^Vantor\\.CppModelMapping\\.ModelMapping Component ${version_pattern}\n$")

# The documents and examples as the installed README links them, and the example script run from
# another folder: its paths are relative to the script.
set(docs ${prefix}/share/doc/codemapping_cpp)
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
