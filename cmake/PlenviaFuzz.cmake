# libFuzzer targets.
#
# With -DPLENVIA_FUZZ=ON (clang only) every library is built with libFuzzer's
# coverage instrumentation and with AddressSanitizer and
# UndefinedBehaviorSanitizer, so that a fuzz target gets feedback from all the
# code it reaches, and an over-read or undefined behaviour stops the run.
# Without it, each target is built instead as a small replay program that
# CTest runs over the inputs kept in fuzz/regressions/<Name>/ (the inputs
# earlier runs found), so the normal build keeps them fixed.
option(PLENVIA_FUZZ "Build the libFuzzer targets (clang only)" OFF)
set(PLENVIA_FUZZ_SANITIZE "address,undefined" CACHE STRING
  "Sanitizers of the fuzz build (besides libFuzzer's instrumentation)")

if(PLENVIA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "PLENVIA_FUZZ needs clang (configure with CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link -fsanitize=${PLENVIA_FUZZ_SANITIZE}
                      -fno-sanitize-recover=all -fno-omit-frame-pointer -gline-tables-only)
  add_link_options(-fsanitize=${PLENVIA_FUZZ_SANITIZE})
endif()

# Every target, its fuzz/ folder and its name, one per line, for
# scripts/fuzz.sh and scripts/fuzz-seeds.sh.
set(PLENVIA_FUZZ_MANIFEST ${CMAKE_BINARY_DIR}/fuzz-targets.txt)
file(WRITE ${PLENVIA_FUZZ_MANIFEST} "")

# plenvia_add_fuzz(<library> [DIR <folder>] [SOURCES ...] [LINKS ...])
# One target per fuzz/<Name>Fuzz.cpp beside the library's code (below the
# current source folder, or below DIR for a library built from several), named
# <library>_<Name>_fuzz. A fuzz/<Name>.dict beside it is the target's
# dictionary (scripts/fuzz.sh passes it to libFuzzer); a target's seeds come
# from its PlenviaFuzzSeeds (testing/FuzzSeeds.h). SOURCES (relative to
# the library's folder) are compiled into every target: readers the library
# keeps to itself (not exported) are reached that way.
function(plenvia_add_fuzz lib)
  cmake_parse_arguments(ARG "" "DIR" "SOURCES;LINKS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/fuzz/*Fuzz.cpp)
  set(internal)
  foreach(source ${ARG_SOURCES})
    list(APPEND internal ${ARG_DIR}/${source})
  endforeach()
  foreach(source ${sources})
    get_filename_component(stem ${source} NAME_WE)
    string(REGEX REPLACE "Fuzz$" "" name ${stem})
    set(target ${lib}_${name}_fuzz)
    if(PLENVIA_FUZZ)
      add_executable(${target} ${source} ${internal} ${PROJECT_SOURCE_DIR}/testing/FuzzSeeds.cpp)
      target_compile_definitions(${target} PRIVATE PLENVIA_LIBFUZZER=1)
      target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    elseif(PLENVIA_BUILD_TESTS)
      add_executable(${target} ${source} ${internal} ${PROJECT_SOURCE_DIR}/testing/FuzzReplayMain.cpp
                     ${PROJECT_SOURCE_DIR}/testing/FuzzSeeds.cpp)
      add_test(NAME ${target}_replay
               COMMAND ${target} ${ARG_DIR}/fuzz/regressions/${name})
      set_tests_properties(${target}_replay PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8")
    else()
      continue()
    endif()
    file(APPEND ${PLENVIA_FUZZ_MANIFEST} "${target} ${ARG_DIR}/fuzz ${name}\n")
    target_link_libraries(${target} PRIVATE ${lib} ${ARG_LINKS})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/testing ${ARG_DIR})
  endforeach()
endfunction()
