# Checked builds. LASTSPOT_SANITIZE: AddressSanitizer and UndefinedBehaviorSanitizer on every
# target, and any undefined behaviour stops the program (so tests fail on it). LASTSPOT_FUZZ: the
# libFuzzer targets in fuzz/ (clang only); everything is compiled with coverage for the fuzzer.
option(LASTSPOT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(LASTSPOT_FUZZ "Build the libFuzzer targets in fuzz/ (needs clang)" OFF)

if(LASTSPOT_SANITIZE)
  set(_lastspot_san -fsanitize=address,undefined -fno-sanitize-recover=undefined)
  add_compile_options(${_lastspot_san} -fno-omit-frame-pointer -fno-optimize-sibling-calls)
  add_link_options(${_lastspot_san})
endif()

if(LASTSPOT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "LASTSPOT_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  # clang 14 cannot emit the call-type check's prologue data next to the coverage counters
  # ("Cannot represent a difference across sections"), so that one check is left out.
  add_compile_options(-fsanitize=fuzzer-no-link -fno-sanitize=function)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()
