# Installs the build into a scratch folder, as a package would lay it out
# under /usr, checks the layout, and analyses an example with the installed
# runner from a folder of its own.
#   cmake -DBUILD=... -DWORK=... -DLIBDIR=... -DGUI=ON|OFF [-DWEB=dist] -P check_install.cmake
# WEB: the built page's folder; when it holds a page, the page is installed.
foreach(var BUILD WORK LIBDIR GUI)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
set(root ${WORK}/root)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${root}
          ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(expected
  usr/bin/kestra-run
  usr/bin/kestra-convert
  usr/${LIBDIR}/kestra/libKestra2015_DLL.so
  usr/${LIBDIR}/libkestra.so
  usr/include/kestra/analysis.h
  usr/include/kestra/kestra.h
  usr/include/kestra/summary.h
  usr/share/doc/kestra/user-guide.html
  usr/share/doc/kestra/screenshots/main-window.png
  usr/share/doc/kestra/examples/cantilever-sand.ks5d)
if(GUI)
  list(APPEND expected
    usr/bin/kestra
    usr/share/applications/kestra.desktop
    usr/share/mime/packages/kestra.xml
    usr/share/icons/hicolor/scalable/apps/kestra.svg
    usr/share/icons/hicolor/48x48/apps/kestra.png)
endif()
if(WEB AND EXISTS ${WEB}/index.html)
  list(APPEND expected
    usr/share/kestra/web/index.html
    usr/share/kestra/web/engine/kestra.js
    usr/share/kestra/web/engine/kestra.wasm)
endif()
set(missing)
foreach(file ${expected})
  if(NOT EXISTS ${root}/${file})
    list(APPEND missing ${file})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "not installed: ${missing}")
endif()
# Nothing from the build folder's side-by-side layout leaks into bin.
file(GLOB stray ${root}/usr/bin/*.so ${root}/usr/bin/docs)
if(stray)
  message(FATAL_ERROR "in bin but not a program: ${stray}")
endif()

# The installed runner finds its engine library in the installed layout.
file(MAKE_DIRECTORY ${WORK}/project)
file(COPY ${root}/usr/share/doc/kestra/examples/cantilever-sand.ks5d
     DESTINATION ${WORK}/project)
execute_process(
  COMMAND ${root}/usr/bin/kestra-run ${WORK}/project/cantilever-sand.ks5d
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "installed kestra-run failed (${rc}): ${out}${err}")
endif()
file(READ ${WORK}/project/cantilever-sand.ks5o report)
if(NOT report MATCHES "END OF ANALYSIS")
  message(FATAL_ERROR "the report of the installed kestra-run is incomplete")
endif()
file(REMOVE_RECURSE ${WORK})
