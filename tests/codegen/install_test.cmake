# Installs the build into a fresh prefix, builds the generated-code example of
# consumer/ outside the source tree against that prefix with find_package,
# and runs it and the installed modules on the stand-in host.
# -D: BUILD_DIR, WORK_DIR, CONSUMER_DIR, DRIVER, GENERATOR, C_COMPILER, and
# EXTRA_FLAGS for compiling and linking the example (may be empty).
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

foreach(file lib/libhx3runtime.a lib/zr/libpatscan.so lib/zr/libpatsubs.so include/hx3/runtime.h
             include/hx3/program.h include/zr/kernel.h lib/cmake/hx3runtime/hx3runtimeConfig.cmake)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# The example's sources are copied out: nothing of the source tree is seen.
file(COPY ${CONSUMER_DIR}/ DESTINATION ${WORK_DIR}/source)
run(${CMAKE_COMMAND} -S ${WORK_DIR}/source -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_PREFIX_PATH=${prefix}
    "-DCMAKE_C_FLAGS=${EXTRA_FLAGS}" "-DCMAKE_SHARED_LINKER_FLAGS=${EXTRA_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)

run(${DRIVER} run ${WORK_DIR}/build/libgenerated_demo.so)
file(READ ${CONSUMER_DIR}/expected_output.txt expected)
if(NOT run_output STREQUAL expected)
  message(FATAL_ERROR "the example printed:\n${run_output}\nand not:\n${expected}")
endif()

# The installed modules load and register on the stand-in host. (The demo
# ends without the kernel's tear-down of the registered packages, which a
# leak checker would count: it is not asked here.)
run(${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 ${DRIVER} demo ${prefix}/lib/zr)
foreach(module patscan patsubs)
  if(NOT run_output MATCHES "${module}: interface 7.1")
    message(FATAL_ERROR "the installed ${module} did not load:\n${run_output}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
