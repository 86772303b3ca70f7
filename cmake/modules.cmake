# Helpers for the extension modules and the test programs.

# zr_extension_module(NAME ENTRY SOURCES...): a MODULE library that exports
# exactly zrextent, zrextver, zrvercn1 and its entry, binds its own symbols and
# needs nothing but libc and libm at load time.
function(zr_extension_module name)
  cmake_parse_arguments(ARG "" "ENTRY" "SOURCES;LIBRARIES" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "lib")
  target_compile_options(${name} PRIVATE ${ZR_MODULE_CODE_OPTIONS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  file(WRITE ${map} "{\n  global:\n    zrextent;\n    zrextver;\n    zrvercn1;\n    ${ARG_ENTRY};\n  local:\n    *;\n};\n")
  target_link_options(${name} PRIVATE
    -Wl,--version-script=${map} -Wl,-Bsymbolic -Wl,--as-needed
    -static-libstdc++ -static-libgcc)
  if(NOT ZR_SANITIZE)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${map})
endfunction()

# zr_test_area(AREA [LIBRARIES ...]): one GoogleTest program from every .cpp in
# the current folder, each test registered with CTest under the label AREA.
function(zr_test_area area)
  cmake_parse_arguments(ARG "" "" "LIBRARIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target test_${area})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    ZR_MODULE_DIR="$<TARGET_FILE_DIR:patscan>"
    ZR_PATSCAN_PATH="$<TARGET_FILE:patscan>"
    ZR_PATSUBS_PATH="$<TARGET_FILE:patsubs>"
    ZR_DRIVER_PATH="$<TARGET_FILE:zrhost_driver>")
  if(ZR_SANITIZE)
    target_compile_definitions(${target} PRIVATE ZR_SANITIZED=1)
  endif()
  add_dependencies(${target} patscan patsubs zrhost_driver)
  gtest_discover_tests(${target}
    PROPERTIES LABELS ${area}
    DISCOVERY_TIMEOUT 60)
endfunction()
