# Installation: the two extension modules, the runtime support library and
# the public headers, with a CMake package configuration so that generated C
# code can find_package(hx3runtime) and link hx3::runtime.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(zr_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/hx3runtime)

set_target_properties(hx3runtime PROPERTIES EXPORT_NAME runtime)
install(TARGETS hx3runtime EXPORT hx3runtimeTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The modules go where a kernel loads modules by name; the package names them
# hx3::patscan and hx3::patsubs.
install(TARGETS patscan patsubs EXPORT hx3runtimeTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/zr)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/hx3 ${PROJECT_SOURCE_DIR}/include/zr
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT hx3runtimeTargets NAMESPACE hx3:: DESTINATION ${zr_package_dir})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/hx3runtimeConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/hx3runtimeConfig.cmake
  INSTALL_DESTINATION ${zr_package_dir})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/hx3runtimeConfig.cmake DESTINATION ${zr_package_dir})
