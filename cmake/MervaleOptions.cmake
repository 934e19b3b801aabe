# Compiler flags shared by every target of the project.
add_library(mervale_flags INTERFACE)
target_compile_options(mervale_flags INTERFACE -Wall -Wextra -Wshadow -Woverloaded-virtual -Wnon-virtual-dtor)
if(MERVALE_WERROR)
  target_compile_options(mervale_flags INTERFACE -Werror)
endif()
if(MERVALE_SANITIZE OR MERVALE_FUZZ)
  # Every finding stops the program: UndefinedBehaviorSanitizer would only report and go on otherwise.
  set(_san -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow)
  target_compile_options(mervale_flags INTERFACE ${_san} -fno-omit-frame-pointer)
  target_link_options(mervale_flags INTERFACE ${_san})
endif()
# Compile options of the tests' and benchmarks' own code, after the build type's: the ci preset compiles it at -O0
# (the libraries they check keep the build type's -O1), which halves its compile time under the sanitizers.
set(MERVALE_TEST_CODE_OPTIONS "" CACHE STRING "Compile options of the test and benchmark code (not the libraries)")
set(MERVALE_TEST_REFERENCE_OPTIONS "" CACHE STRING
    "Compile options of the tests' shared helpers and reference drawing, which the tests run over many pixels")
# Compile options of the rasteriser's instantiation files (LumoAppFramework/graphics/raster/*Members.cpp), the
# longest compiles of the libraries: the ci preset has AddressSanitizer check their memory accesses through calls
# into its runtime instead of inline code, the same checks in about two thirds of the compile time.
set(MERVALE_RASTER_MEMBER_OPTIONS "" CACHE STRING "Compile options of the rasteriser's instantiation files")
option(MERVALE_TEST_PCH "Compile the tests against a precompiled header of GoogleTest and standard headers" OFF)
option(MERVALE_UNITY_FRAMEWORK "Compile the framework's libraries in unity batches" OFF)
option(MERVALE_UNITY_TESTS "Compile the test programs in unity batches" OFF)
set(MERVALE_UNITY_TESTS_BATCH_SIZE 8 CACHE STRING "Test files per unity batch (0: a whole program in one)")
option(MERVALE_UNITY_GAME "Compile the game's layer libraries in unity batches" OFF)
if(MERVALE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "MERVALE_FUZZ needs clang (libFuzzer): configure with CMAKE_CXX_COMPILER=clang++")
endif()

# With MERVALE_FUZZ the libraries of the framework, the game and the tools are instrumented for libFuzzer's coverage
# as well, so that one compile of them serves the tests and the harnesses (which link with -fsanitize=fuzzer). The
# tests and benchmarks themselves are not instrumented; the sanitizer runtime answers the libraries' coverage calls
# there. Called once every library is defined.
function(mervale_fuzz_instrument_libraries)
  if(NOT MERVALE_FUZZ)
    return()
  endif()
  foreach(dir IN LISTS ARGN)
    get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS _targets)
      get_target_property(_type ${t} TYPE)
      if(_type STREQUAL "STATIC_LIBRARY")
        target_compile_options(${t} PRIVATE -fsanitize=fuzzer-no-link)
      endif()
    endforeach()
  endforeach()
endfunction()
