# Installs the engine library alone into a scratch prefix and builds a
# project outside the tree against it twice: with find_package(kestra) and
# with pkg-config (kestra.pc). Both programs must run.
#   cmake -DBUILD=... -DWORK=... -DSOURCE=<tests/install/consumer>
#         -DGENERATOR=... -DCC=... -P check_consumer.cmake
foreach(var BUILD WORK SOURCE GENERATOR CC)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN}\nfailed (${rc}): ${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} --component api)

# The shared library carries its soname, and the link names resolve to it.
file(GLOB_RECURSE sonames ${prefix}/*/libkestra.so.*)
if(NOT sonames)
  message(FATAL_ERROR "no versioned libkestra.so.N installed")
endif()
list(GET sonames 0 so)
get_filename_component(libdir ${so} DIRECTORY)

# find_package(kestra) and the target kestra::kestra.
run(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_BUILD_RPATH=${libdir})
run(${CMAKE_COMMAND} --build ${WORK}/build)
run(${WORK}/build/consumer_c)
if(NOT out MATCHES "top deflection")
  message(FATAL_ERROR "consumer_c printed: ${out}")
endif()
run(${WORK}/build/consumer_cxx)

# pkg-config: the flags it gives build the C program as well.
find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
  file(GLOB_RECURSE pc ${prefix}/kestra.pc)
  get_filename_component(pcdir "${pc}" DIRECTORY)
  set(ENV{PKG_CONFIG_PATH} ${pcdir})
  run(${PKG_CONFIG} --cflags --libs kestra)
  separate_arguments(flags UNIX_COMMAND "${out}")
  run(${CC} ${SOURCE}/consumer.c ${flags} -Wl,-rpath,${libdir} -o ${WORK}/consumer_pc)
  run(${WORK}/consumer_pc)
else()
  message(FATAL_ERROR "pkg-config not found: kestra.pc cannot be checked")
endif()
file(REMOVE_RECURSE ${WORK})
