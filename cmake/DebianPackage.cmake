# `cpack -G DEB` in the build folder makes a Debian package of the installed tree under /usr:
# the command line, both libraries, the plug-in, the Python module, the headers, the manual
# pages and the bash completion. Its Depends come from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME codemapping-cpp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "codemapping_cpp")
set(CPACK_PACKAGE_CONTACT "codemapping_cpp developers <codemapping-cpp@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "C++ code mapping plug-in of Vantor, with its stand-in host and the vantor command line")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package's own libraries are found beside the programs that need them, not in the system.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${CMAKE_INSTALL_LIBDIR} ${CODEMAPPING_INSTALL_PLUGINDIR})
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3")
include(CPack)
