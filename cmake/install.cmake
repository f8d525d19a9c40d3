include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

install(DIRECTORY include/ TYPE INCLUDE)
install(TARGETS dvrlink Quendle EXPORT dvrlink INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(WIN32)
    install(FILES ${PROJECT_BINARY_DIR}/dvrlink.def TYPE LIB)
endif()

# The library's own dependencies are private, so the exported targets are the whole package.
set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/dvrlink)
install(EXPORT dvrlink FILE dvrlinkConfig.cmake NAMESPACE dvrlink:: DESTINATION ${package_folder})
write_basic_package_version_file(dvrlinkConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/dvrlinkConfigVersion.cmake DESTINATION ${package_folder})

# Its paths start from the file itself, so that it holds under `cmake --install --prefix` and after a move.
file(RELATIVE_PATH pkg_config_to_headers ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(cmake/dvrlink.pc.in dvrlink.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/dvrlink.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
