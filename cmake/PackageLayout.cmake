# Where the installed package puts things and how its parts find each other there, and the
# version numbers its libraries and config files carry. Paths between installed folders are
# relative, so a tree installed with `cmake --install --prefix` elsewhere still works.

# The plug-in sits in a folder of its own, where the host looks for plug-ins.
set(CODEMAPPING_INSTALL_PLUGINDIR ${CMAKE_INSTALL_LIBDIR}/vantor/plugins)
set(CODEMAPPING_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/codemapping_cpp)

function(codemapping_relative_path from to result)
  cmake_path(ABSOLUTE_PATH from BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX} NORMALIZE)
  cmake_path(ABSOLUTE_PATH to BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX} NORMALIZE)
  cmake_path(RELATIVE_PATH to BASE_DIRECTORY ${from} OUTPUT_VARIABLE relative)
  set(${result} ${relative} PARENT_SCOPE)
endfunction()
# vantor finds libvantor, and the plug-in finds libvantor, from where they are installed.
codemapping_relative_path(${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_LIBDIR} CODEMAPPING_BIN_TO_LIB)
codemapping_relative_path(${CODEMAPPING_INSTALL_PLUGINDIR} ${CMAKE_INSTALL_LIBDIR}
                          CODEMAPPING_PLUGIN_TO_LIB)
# vantor looks for its plug-in in the installed plug-in folder, found from its own folder.
codemapping_relative_path(${CMAKE_INSTALL_BINDIR} ${CODEMAPPING_INSTALL_PLUGINDIR}
                          CODEMAPPING_BIN_TO_PLUGIN)

# Before 1.0 a minor release may change the interface, so the soname and the versions that
# find_package accepts follow the minor number; from 1.0 on, the major number.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(CODEMAPPING_SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
  set(CODEMAPPING_COMPATIBILITY SameMinorVersion)
else()
  set(CODEMAPPING_SOVERSION ${PROJECT_VERSION_MAJOR})
  set(CODEMAPPING_COMPATIBILITY SameMajorVersion)
endif()
