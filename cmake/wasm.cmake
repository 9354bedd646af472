# Compiler settings of the WebAssembly build (Debian's emscripten 3.1.6).
# Its C++ library lacks floating-point to_chars/from_chars and bit_cast:
# web/compat/charconv_compat.h supplies them from Dragonbox and fast_float
# (Debian's header-only packages), reached through a folder of links, as
# /usr/include itself must stay out of the search path.
set(KESTRA_COMPAT_INCLUDE ${CMAKE_BINARY_DIR}/compat-include)
file(MAKE_DIRECTORY ${KESTRA_COMPAT_INCLUDE})
foreach(dep "fast_float=/usr/include/fast_float"
            "dragonbox=/usr/include/dragonbox-1.1.3/dragonbox")
  string(REPLACE "=" ";" pair "${dep}")
  list(GET pair 0 name)
  list(GET pair 1 target)
  if(NOT EXISTS ${target}/)
    message(FATAL_ERROR "${target} missing: apt-get install libfast-float-dev libdragonbox-dev")
  endif()
  file(CREATE_LINK ${target} ${KESTRA_COMPAT_INCLUDE}/${name} SYMBOLIC)
endforeach()

# C++ exceptions: "wasm" (WebAssembly's own: smaller and faster, in every
# current browser) or "js" (emscripten's unwinding through JavaScript).
set(KESTRA_WASM_EXCEPTIONS wasm CACHE STRING "Exception handling: wasm or js")
if(KESTRA_WASM_EXCEPTIONS STREQUAL "wasm")
  set(kestra_eh -fwasm-exceptions)
else()
  set(kestra_eh -fexceptions)
endif()
add_compile_options(${kestra_eh}
  # The string-heavy writers run 1.5 to 2 times faster with the templates
  # instantiated in place.
  -D_LIBCPP_DISABLE_EXTERN_TEMPLATE
  "SHELL:-include ${PROJECT_SOURCE_DIR}/web/compat/charconv_compat.h"
  "SHELL:-isystem ${KESTRA_COMPAT_INCLUDE}")
add_link_options(${kestra_eh})
