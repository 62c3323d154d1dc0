# libFuzzer targets.
#
# With -DPLENVIA_FUZZ=ON (clang only) everything is built with
# AddressSanitizer and UndefinedBehaviorSanitizer, so that an over-read or
# undefined behaviour stops a fuzz run or a test, and the code the fuzz
# targets reach (each target's libraries and all they link, see
# plenvia_fuzz_coverage) also with libFuzzer's coverage instrumentation, so
# that a target gets feedback from all of it. The tests and the libraries no
# target reaches (the windows, the program) do without that instrumentation:
# it would cost a third of their compile time and find nothing.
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
  add_compile_options(-fsanitize=${PLENVIA_FUZZ_SANITIZE}
                      -fno-sanitize-recover=all -fno-omit-frame-pointer -gline-tables-only)
  add_link_options(-fsanitize=${PLENVIA_FUZZ_SANITIZE})
endif()

# Every target, its fuzz/ folder and its name, one per line, for
# scripts/fuzz.sh and scripts/fuzz-seeds.sh.
set(PLENVIA_FUZZ_MANIFEST ${CMAKE_BINARY_DIR}/fuzz-targets.txt)
file(WRITE ${PLENVIA_FUZZ_MANIFEST} "")

# plenvia_add_fuzz(<library> [DIR <folder>] [SOURCES ...] [LINKS ...] [COVER <folder>])
# One target per fuzz/<Name>Fuzz.cpp beside the library's code (below the
# current source folder, or below DIR for a library built from several), named
# <library>_<Name>_fuzz. A fuzz/<Name>.dict beside it is the target's
# dictionary (scripts/fuzz.sh passes it to libFuzzer); a target's seeds come
# from its PlenviaFuzzSeeds (testing/FuzzSeeds.h). SOURCES (relative to
# the library's folder) are compiled into every target: readers the library
# keeps to itself (not exported) are reached that way. COVER (a folder of the
# library's sources) narrows the coverage instrumentation to the library's
# sources below it, for a large library whose fuzz target reads one corner
# of it; without COVER the library and all it links are instrumented.
function(plenvia_add_fuzz lib)
  cmake_parse_arguments(ARG "" "DIR;COVER" "SOURCES;LINKS" ${ARGN})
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
      target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
      if(ARG_COVER)
        file(GLOB_RECURSE covered CONFIGURE_DEPENDS ${ARG_COVER}/*.cpp)
        list(FILTER covered EXCLUDE REGEX "/(tests|bench|fuzz)/")
        set(options -fsanitize=fuzzer-no-link)
        if(lib IN_LIST PLENVIA_UNOPTIMIZED_TARGETS)
          # The library compiles at -O0 (plenvia_unoptimized_targets); the
          # sources the target covers keep the build type's optimisation,
          # so that a fuzz run gets through as many inputs.
          string(TOUPPER "${CMAKE_BUILD_TYPE}" type)
          string(REGEX MATCH "-O[0-3sz]" level "${CMAKE_CXX_FLAGS_${type}}")
          list(APPEND options ${level})
        endif()
        # A precompiled header made without the option does not fit them.
        set_source_files_properties(${covered} PROPERTIES COMPILE_OPTIONS "${options}"
          SKIP_PRECOMPILE_HEADERS ON)
      else()
        set_property(GLOBAL APPEND PROPERTY PLENVIA_FUZZ_COVERED_ROOTS ${lib} ${ARG_LINKS})
      endif()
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

# plenvia_fuzz_coverage()
# Called once every target is defined: the libraries the fuzz targets reach
# (their own libraries without COVER, the LINKS, and all these link, to the
# bottom) get libFuzzer's coverage instrumentation.
function(plenvia_fuzz_coverage)
  if(NOT PLENVIA_FUZZ)
    return()
  endif()
  get_property(pending GLOBAL PROPERTY PLENVIA_FUZZ_COVERED_ROOTS)
  set(covered)
  while(pending)
    list(POP_FRONT pending lib)
    if(NOT TARGET ${lib} OR lib IN_LIST covered)
      continue()
    endif()
    get_target_property(imported ${lib} IMPORTED)
    if(imported)
      continue()
    endif()
    list(APPEND covered ${lib})
    get_target_property(type ${lib} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
      get_target_property(links ${lib} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${lib} INTERFACE_LINK_LIBRARIES)
    foreach(link ${links} ${interface})
      # Link options and generator expressions name no target here.
      if(link AND NOT link MATCHES "^(\\$<|-)")
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  list(SORT covered)
  set_property(GLOBAL PROPERTY PLENVIA_FUZZ_COVERED ${covered})
  message(STATUS "Fuzz coverage instrumentation: ${covered}")
endfunction()
