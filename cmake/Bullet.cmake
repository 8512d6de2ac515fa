# Bullet 3.24, single precision, from third_party/bullet's three unity files: the same sources
# and the same flags in the desktop build and the browser build, so that a race comes out the same
# on both. Its elementary functions (btSin, btAtan2, ...) are the game's own
# (src/platform/math/Elementary.h, switched on by LASTSPOT_ELEMENTARY, which every includer must
# see too: the inline functions of its headers must agree), not the C library's, which differ
# between platforms in their last bits.
set(_bullet ${PROJECT_SOURCE_DIR}/third_party/bullet/src)
add_library(lastspot_bullet STATIC ${_bullet}/btLinearMathAll.cpp ${_bullet}/btBulletCollisionAll.cpp
  ${_bullet}/btBulletDynamicsAll.cpp)
target_include_directories(lastspot_bullet SYSTEM PUBLIC ${_bullet})
target_include_directories(lastspot_bullet PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(lastspot_bullet PUBLIC LASTSPOT_ELEMENTARY)
# Upstream's own code, not held to our warnings, and left out of the checked builds' instrumentation
# (the sanitizers and the fuzzers' coverage are for the game's code, as when Bullet was the system's
# prebuilt library).
get_target_property(_bullet_options lastspot_bullet COMPILE_OPTIONS)
if(_bullet_options)
  list(FILTER _bullet_options EXCLUDE REGEX "^-fsanitize|^-fno-sanitize")
  set_target_properties(lastspot_bullet PROPERTIES COMPILE_OPTIONS "${_bullet_options}")
endif()
target_compile_options(lastspot_bullet PRIVATE -w)
