# The browser build (em++, WebAssembly). What the desktop build finds on the system, this one makes
# itself or points at: JSON headers alone, GoogleTest from its packaged sources (Bullet, from
# third_party/, both builds make: cmake/Bullet.cmake). Tests run under node, ctest's emulator for this build.

# A throw must unwind as it does natively (the default build turns every throw into an abort).
add_compile_options(-fexceptions)
# Its coroutines are pre-standard ones that its compiler warns of; the next compiler has the standard ones.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
# The toolchain's library lacks a few C++20 headers that the game uses; ours stand in for them.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/src/platform/compat/browser)
# The linker runs JavaScript tools that need the system's node modules.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
find_program(NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${NODE} --no-experimental-fetch)

# nlohmann-json's own CMake target adds /usr/include, which would pull the host's C library into
# this build: a folder holding only the header-only libraries the game uses (JSON and stb).
set(_json_dir ${PROJECT_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${_json_dir})
foreach(lib nlohmann stb)
  if(NOT EXISTS ${_json_dir}/${lib})
    file(CREATE_LINK /usr/include/${lib} ${_json_dir}/${lib} SYMBOLIC)
  endif()
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_json_dir}
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${_json_dir})
add_library(Threads::Threads INTERFACE IMPORTED)

if(LASTSPOT_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# The engine layer's devices in the browser: the WebGL2 context, the browser's OpenAL and the
# IndexedDB file system behind the stored preferences.
function(lastspot_browser_platform target)
  target_link_options(${target} PUBLIC -lopenal -lidbfs.js -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
endfunction()
