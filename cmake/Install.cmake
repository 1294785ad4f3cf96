# The installed package: libvantor with its headers and a pkg-config file, the plug-in in the
# host's plug-in folder with its public headers, the command line, the documents and examples,
# and the files that find_package(codemapping_cpp) reads. The plug-in's targets are
# codemapping_cpp::codemapping_cpp; libvantor and the command line are vantor::vantor and
# vantor::cli.
include(CMakePackageConfigHelpers)

install(TARGETS vantor vantor-cli EXPORT vantorTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS codemapping_cpp EXPORT codemapping_cppTargets
  LIBRARY DESTINATION ${CODEMAPPING_INSTALL_PLUGINDIR})

install(DIRECTORY ${PROJECT_SOURCE_DIR}/libvantor/include/vantor
                  ${PROJECT_BINARY_DIR}/libvantor/include/vantor
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The plug-in's public headers (<codemapping_cpp/...>), which need libvantor's alone; its
# layers' headers and the host's private support library are no interface and stay behind.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/codemapping_cpp/include/codemapping_cpp
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(EXPORT vantorTargets NAMESPACE vantor:: DESTINATION ${CODEMAPPING_INSTALL_CMAKEDIR})
install(EXPORT codemapping_cppTargets NAMESPACE codemapping_cpp::
        DESTINATION ${CODEMAPPING_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/codemapping_cppConfig.cmake.in
  ${PROJECT_BINARY_DIR}/codemapping_cppConfig.cmake
  INSTALL_DESTINATION ${CODEMAPPING_INSTALL_CMAKEDIR}
  PATH_VARS CODEMAPPING_INSTALL_PLUGINDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/codemapping_cppConfigVersion.cmake
  COMPATIBILITY ${CODEMAPPING_COMPATIBILITY})
install(FILES ${PROJECT_BINARY_DIR}/codemapping_cppConfig.cmake
              ${PROJECT_BINARY_DIR}/codemapping_cppConfigVersion.cmake
        DESTINATION ${CODEMAPPING_INSTALL_CMAKEDIR})

# The .pc files name the prefix the tree is installed under, which `cmake --install --prefix`
# chooses only when installing; so they are written then.
install(CODE "
  set(PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(PC_LIBDIR ${CMAKE_INSTALL_LIBDIR})
  set(PC_PLUGINDIR ${CODEMAPPING_INSTALL_PLUGINDIR})
  set(PC_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR})
  set(PC_VERSION ${PROJECT_VERSION})
  # Installs to several places may run at once (the package tests do): each its own copy.
  string(MD5 PC_TAG \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  foreach(pc vantor codemapping_cpp)
    set(PC_FILE ${PROJECT_BINARY_DIR}/pkgconfig/\${PC_TAG}/\${pc}.pc)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/\${pc}.pc.in \${PC_FILE} @ONLY)
    file(INSTALL \${PC_FILE}
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\")
  endforeach()
")

# The manual pages and the bash completion the build made (tools/vantor).
install(DIRECTORY ${VANTOR_MANUAL_DIR}/man ${VANTOR_MANUAL_DIR}/bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR})

# As the sources hold them, so that the README's and the documents' links lead where they do
# in the repository.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs ${PROJECT_SOURCE_DIR}/examples
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
