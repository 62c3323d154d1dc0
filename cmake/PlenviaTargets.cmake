# Helpers that give every library and its tests the same shape.
include(GenerateExportHeader)

# plenvia_all_targets(<out>)
# Every target the build defines, folder by folder from the top (for the
# checks and settings that go over all of them once every target is known).
function(plenvia_all_targets out)
  set(all)
  set(folders ${CMAKE_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND all ${targets})
  endwhile()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# plenvia_add_library(<name> EXPORT_MACRO <MACRO> [LINKS ...] [PRIVATE_LINKS ...])
# Builds every .cpp below the current folder, except tests/, bench/ and fuzz/, into
# one shared library. The export header <name>_export.h defines <MACRO>.
function(plenvia_add_library name)
  cmake_parse_arguments(ARG "" "EXPORT_MACRO" "LINKS;PRIVATE_LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/(tests|bench|fuzz)/")
  add_library(${name} SHARED ${sources})
  generate_export_header(${name}
    EXPORT_MACRO_NAME ${ARG_EXPORT_MACRO}
    EXPORT_FILE_NAME ${CMAKE_CURRENT_BINARY_DIR}/${name}_export.h)
  target_include_directories(${name} PUBLIC
    ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
  set_property(GLOBAL APPEND PROPERTY PLENVIA_PCH_TARGETS ${name})
endfunction()

set(PLENVIA_TEST_SUITES "" CACHE STRING
  "Build only the test sources that define these GoogleTest suites (':'-separated name prefixes; empty: all)")

# plenvia_filter_test_sources(<list variable>)
# With PLENVIA_TEST_SUITES set (a tree that runs a few suites, as the
# ThreadSanitizer one does), keeps the test sources that define a suite
# whose name begins with one of its prefixes, and the sources that define
# no test at all (a main, shared helpers); the others are not compiled.
function(plenvia_filter_test_sources var)
  if(NOT PLENVIA_TEST_SUITES)
    return()
  endif()
  string(REPLACE ":" ";" prefixes "${PLENVIA_TEST_SUITES}")
  set(kept)
  foreach(source ${${var}})
    file(STRINGS ${source} lines REGEX "^[ \t]*(TYPED_)?TEST(_F|_P)?\\([A-Za-z0-9_]+,")
    set(keep FALSE)
    if(NOT lines)
      set(keep TRUE)
    endif()
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*(TYPED_)?TEST(_F|_P)?\\(([A-Za-z0-9_]+),.*" "\\3" suite "${line}")
      foreach(prefix ${prefixes})
        string(FIND "${suite}" "${prefix}" at)
        if(at EQUAL 0)
          set(keep TRUE)
        endif()
      endforeach()
    endforeach()
    if(keep)
      list(APPEND kept ${source})
    endif()
  endforeach()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()

# plenvia_openmp_sources(<target> <source>...)
# The sources whose loops run on OpenMP's threads compile with OpenMP, each
# alone (outside a unity batch and the precompiled header, which are made
# without it); the target links OpenMP's runtime. Only these sources get the
# option: on a whole target it makes the optimizer's OpenMP pass go over
# every function of every source (a sixth of a batch's compile time with
# clang).
function(plenvia_openmp_sources target)
  separate_arguments(flags NATIVE_COMMAND "${OpenMP_CXX_FLAGS}")
  set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS ${flags})
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
  target_link_libraries(${target} PRIVATE ${OpenMP_CXX_LIBRARIES})
endfunction()

# plenvia_add_tests(<library> [LINKS ...])
# One GoogleTest program per library from the .cpp files in tests/.
function(plenvia_add_tests lib)
  if(NOT PLENVIA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  plenvia_filter_test_sources(sources)
  if(NOT sources)
    return()
  endif()
  add_executable(${lib}_tests ${sources})
  target_link_libraries(${lib}_tests PRIVATE ${lib} ${ARG_LINKS} GTest::gtest GTest::gmock plenvia_gtest_main)
  plenvia_test_program(${lib}_tests)
  plenvia_register_tests(${lib}_tests "LC_ALL=C.UTF-8")
endfunction()

# plenvia_test_program(<target>)
# What every test program shares: the helpers of testing/, the paths of
# TestPaths.h, test code compiled without optimisation (the code under test
# is the libraries', built as always; a test's own code compiles in half the
# time at -O0) and a precompiled header of the outside headers its sources
# share (plenvia_shared_precompiled_headers, once every source is known).
function(plenvia_test_program target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/testing)
  plenvia_test_paths(${target})
  target_compile_options(${target} PRIVATE -O0)
  set_property(GLOBAL APPEND PROPERTY PLENVIA_PCH_TARGETS ${target})
endfunction()

set(PLENVIA_UNOPTIMIZED_TARGETS "" CACHE STRING
  "Targets compiled without optimisation (';'-separated; empty: none)")

# plenvia_unoptimized_targets()
# Called once at the end of the top-level CMakeLists, after
# plenvia_fuzz_coverage: the targets of PLENVIA_UNOPTIMIZED_TARGETS compile
# at -O0. A sanitizer tree names the libraries whose code its tests hardly
# run (windows, dialogs, script bindings): at -O0 they compile in a third
# of the time, and the sanitizers' checks are the same. A library that a
# fuzz target reaches as a whole stays optimised, or a fuzz run would get
# through up to two fifths fewer inputs.
function(plenvia_unoptimized_targets)
  get_property(fuzzed GLOBAL PROPERTY PLENVIA_FUZZ_COVERED)
  foreach(target ${PLENVIA_UNOPTIMIZED_TARGETS})
    if(NOT TARGET ${target})
      message(FATAL_ERROR "PLENVIA_UNOPTIMIZED_TARGETS: no target ${target}")
    endif()
    if(target IN_LIST fuzzed)
      message(FATAL_ERROR "PLENVIA_UNOPTIMIZED_TARGETS: a fuzz target reaches ${target}")
    endif()
    target_compile_options(${target} PRIVATE -O0)
  endforeach()
endfunction()

# plenvia_precompile_headers(<target> <header>...)
# Precompiles outside headers (named without the angle brackets) for the
# target's C++ sources. The compiler cache keys its sources on the sum file
# that cmake/compile-launcher.sh writes beside it, so that a clone in another
# folder hits the cache as well.
function(plenvia_precompile_headers target)
  set(headers)
  foreach(header ${ARGN})
    list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:<${header}$<ANGLE-R>>")
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # No modification times in the header (the compiler cache needs that).
    target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
  endif()
endfunction()
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Clang reads a precompiled header with -include-pch alone; CMake's
  # -include of the header beside it would put the build folder's path into
  # each source's compiler cache key.
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -Xclang -include-pch -Xclang <PCH_FILE>)
endif()
# A unity build reads each header once per batch already: there a
# precompiled header per target costs more than it saves (the clang tree of
# the sanitizers 2 % more compile time with them, the ThreadSanitizer tree
# 5 to 10 %), so it is off by default in a unity build.
if(PLENVIA_UNITY)
  set(plenvia_pch_default OFF)
else()
  set(plenvia_pch_default ON)
endif()
option(PLENVIA_PCH "Precompile the outside headers the sources of each library and test program share"
       ${plenvia_pch_default})

# plenvia_shared_precompiled_headers()
# Called once at the end of the top-level CMakeLists, for the libraries of
# plenvia_add_library, the test programs and the targets added to the global
# property PLENVIA_PCH_TARGETS. A source spends a third (a library's) to two
# thirds (a test's) of its compile time reading headers, most of them Qt's,
# GoogleTest's and the standard library's. Each target gets one precompiled
# header of the outside headers (#include <...>) that at least two of its
# sources include, in the order they are first seen. The project's own
# headers stay out: they differ from target to target and some declare names
# a source declares as well. X11's headers stay out too (their macros, such
# as None and Bool, would reach every source). A target with a precompiled
# header of its own keeps it; a source with options of its own
# (SKIP_PRECOMPILE_HEADERS) reads its headers itself.
function(plenvia_shared_precompiled_headers)
  if(NOT PLENVIA_PCH)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY PLENVIA_PCH_TARGETS)
  foreach(target ${targets})
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    if(own)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    set(seen)
    set(twice)
    foreach(source ${sources})
      if(NOT source MATCHES "\\.cpp$")
        continue()
      endif()
      if(NOT IS_ABSOLUTE ${source})
        set(source ${folder}/${source})
      endif()
      get_source_file_property(skip ${source} TARGET_DIRECTORY ${target} SKIP_PRECOMPILE_HEADERS)
      if(skip OR NOT EXISTS ${source})
        continue()
      endif()
      file(STRINGS ${source} lines REGEX "^#include <[^>]+>")
      set(mine)
      foreach(line ${lines})
        string(REGEX REPLACE "^#include <([^>]+)>.*" "\\1" header "${line}")
        if(header MATCHES "^(X11|qpa)/" OR header IN_LIST mine)
          continue()
        endif()
        list(APPEND mine ${header})
        if(header IN_LIST seen)
          if(NOT header IN_LIST twice)
            list(APPEND twice ${header})
          endif()
        else()
          list(APPEND seen ${header})
        endif()
      endforeach()
    endforeach()
    # In the order first seen (a header that needs another after it).
    set(headers)
    foreach(header ${seen})
      if(header IN_LIST twice)
        list(APPEND headers ${header})
      endif()
    endforeach()
    if(headers)
      plenvia_precompile_headers(${target} ${headers})
    endif()
  endforeach()
endfunction()

# plenvia_find_qt_test()
# QtTest for the tests that use it, without the build folder that Qt's
# package compiles into each of their sources (QT_TESTCASE_BUILDDIR, read
# only by QFINDTESTDATA, which no test uses): with it a checkout in another
# folder could not take those objects from the compiler cache.
function(plenvia_find_qt_test)
  find_package(Qt5 5.15 REQUIRED COMPONENTS Test)
  get_target_property(definitions Qt5::Test INTERFACE_COMPILE_DEFINITIONS)
  if(definitions)
    list(FILTER definitions EXCLUDE REGEX "^QT_TESTCASE_BUILDDIR=")
    set_target_properties(Qt5::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${definitions}")
  endif()
endfunction()

# plenvia_test_paths(<target>)
# Writes the source file of TestPaths.h's functions for a test, benchmark or
# fuzz program: the source tree, the tests/ folder of the current library and
# the build's program folder. Only this file knows the checkout's folders.
function(plenvia_test_paths target)
  file(RELATIVE_PATH data ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths.cpp)
  file(CONFIGURE OUTPUT ${file} CONTENT [=[
#include "TestPaths.h"
std::string plenvia_test::SourceDir() { return "@CMAKE_SOURCE_DIR@"; }
std::string plenvia_test::TestData() { return SourceDir() + "/@data@"; }
std::string plenvia_test::Program(const char* name) { return std::string("@CMAKE_RUNTIME_OUTPUT_DIRECTORY@/") + name; }
]=] @ONLY)
  target_sources(${target} PRIVATE ${file})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/testing)
endfunction()

option(PLENVIA_TEST_SHARDS
  "Register each test program as a few CTest shards instead of one CTest test per case" OFF)
set(PLENVIA_TEST_SHARD_COUNT 6 CACHE STRING "Shards per test program when PLENVIA_TEST_SHARDS is on")

# plenvia_register_tests(<test program> <environment list>)
# Each case in a process of its own (the default, handy for ctest -R), or, with
# PLENVIA_TEST_SHARDS, the program split by GoogleTest's own sharding: most of
# a per-case run is spent starting processes and loading libraries. A failing
# shard's output names the failing cases.
function(plenvia_register_tests target environment)
  if(NOT PLENVIA_TEST_SHARDS)
    # The environment goes through "cmake -E env" in front of the program:
    # gtest_discover_tests splits a list given as the ENVIRONMENT property,
    # so only its first variable would reach the tests.
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${environment})
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
    return()
  endif()
  math(EXPR last "${PLENVIA_TEST_SHARD_COUNT} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${target}/${i} COMMAND ${target})
    set_tests_properties(${target}/${i} PROPERTIES ENVIRONMENT
      "${environment};GTEST_TOTAL_SHARDS=${PLENVIA_TEST_SHARD_COUNT};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

# plenvia_register_tests_alone(<test program> <GoogleTest filter> <environment>)
# With PLENVIA_TEST_SHARDS, the cases that match the filter are registered a
# second time, one CTest test per case ("alone/<Suite>.<Case>"): a case that
# passes only because an earlier case of its shard set something up for it
# fails there. Without shards every case runs alone already and nothing more
# is registered. The environment is one variable (the test property splits a
# list).
function(plenvia_register_tests_alone target filter environment)
  if(NOT PLENVIA_TEST_SHARDS OR NOT TARGET ${target})
    return()
  endif()
  # Without the parameter values in the names: a value GoogleTest cannot
  # print shows as its bytes, pointers among them, which change from build to
  # build, and CTest would never find the case's time of the last run.
  gtest_discover_tests(${target} TEST_PREFIX "alone/" TEST_FILTER "${filter}" DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES PROPERTIES ENVIRONMENT "${environment}")
endfunction()

# plenvia_gtest_suites(<out> <source>...)
# The GoogleTest filter that selects every case of the suites defined in the
# sources (TEST, TEST_F and TEST_P; parameterised suites with any prefix).
# The sources become configure dependencies, so a suite added to one of them
# is seen.
function(plenvia_gtest_suites out)
  set(patterns)
  foreach(source ${ARGN})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(STRINGS ${source} lines REGEX "^(TEST|TEST_F|TEST_P)\\([A-Za-z0-9_]+,")
    foreach(line ${lines})
      string(REGEX REPLACE "^TEST(_F|_P)?\\(([A-Za-z0-9_]+),.*" "\\2" suite "${line}")
      list(APPEND patterns "${suite}.*" "*/${suite}.*")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES patterns)
  list(JOIN patterns ":" filter)
  set(${out} "${filter}" PARENT_SCOPE)
endfunction()

# plenvia_add_bench(<library> [LINKS ...])
# One Google Benchmark program per library from the .cpp files in bench/.
function(plenvia_add_bench lib)
  if(NOT PLENVIA_BUILD_BENCH OR NOT TARGET benchmark::benchmark)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${lib}_bench ${sources})
  target_link_libraries(${lib}_bench PRIVATE ${lib} ${ARG_LINKS} benchmark::benchmark benchmark::benchmark_main)
  plenvia_test_paths(${lib}_bench)
endfunction()

# plenvia_add_lazy_library(<name> REAL <target> SONAME <soname> LABEL <text>
#                          FUNCTIONS <list file> TEST <test name>
#                          [EXPORT_MACRO <MACRO>] [SOURCES ...])
# A shared library <name> that libraries and programs link in place of REAL
# (a library of the build or an imported one, whose soname is SONAME): it
# gives REAL's headers, and an entry for each function of the list (one
# linker name per line, # for comments) that loads REAL on its first call
# (platform/lazyload). The test TEST fails when a library or program of the
# build calls a function of REAL that the list lacks. Where that cannot be
# done (PLENVIA_LAZY_POSSIBLE, x86-64 only) or PLENVIA_LAZY_LIBRARIES is off,
# <name> only links REAL.
option(PLENVIA_LAZY_LIBRARIES "Load some rarely needed libraries on first use instead of at start (x86-64)" ON)
function(plenvia_add_lazy_library name)
  cmake_parse_arguments(ARG "" "REAL;SONAME;LABEL;FUNCTIONS;TEST;EXPORT_MACRO" "SOURCES" ${ARGN})
  if(NOT PLENVIA_LAZY_LIBRARIES OR NOT PLENVIA_LAZY_POSSIBLE OR NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$"
     OR NOT ARG_SONAME)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_REAL})
    return()
  endif()
  set(script ${CMAKE_SOURCE_DIR}/platform/lazyload/MakeLazyEntries.cmake)
  set(entries ${CMAKE_CURRENT_BINARY_DIR}/${name}_entries.cpp)
  # The libraries an installed library brings, in the order the dynamic
  # loader loads them, reversed: its entries load them one by one before it
  # (platform/lazyload).
  set(preload ${CMAKE_CURRENT_BINARY_DIR}/${name}_preload.txt)
  set(preload_names)
  get_target_property(imported ${ARG_REAL} IMPORTED)
  find_program(PLENVIA_LDD ldd)
  mark_as_advanced(PLENVIA_LDD)
  if(imported AND PLENVIA_LDD)
    plenvia_imported_file(real_file ${ARG_REAL})
    execute_process(COMMAND ${PLENVIA_LDD} ${real_file} OUTPUT_VARIABLE ldd_out ERROR_QUIET RESULT_VARIABLE ldd_status)
    if(ldd_status EQUAL 0)
      string(REPLACE "\n" ";" ldd_lines "${ldd_out}")
      foreach(line IN LISTS ldd_lines)
        if(line MATCHES "^[ \t]*([^ \t]+) => /")
          list(PREPEND preload_names ${CMAKE_MATCH_1})
        endif()
      endforeach()
    endif()
  endif()
  string(REPLACE ";" "\n" preload_text "${preload_names}")
  file(CONFIGURE OUTPUT ${preload} CONTENT "${preload_text}\n")
  add_custom_command(OUTPUT ${entries}
    COMMAND ${CMAKE_COMMAND} -DLIST=${ARG_FUNCTIONS} -DOUT=${entries} -DPREFIX=${name} "-DSONAME=${ARG_SONAME}"
            "-DLABEL=${ARG_LABEL}" -DPRELOAD=${preload} -P ${script}
    DEPENDS ${ARG_FUNCTIONS} ${script} ${preload}
    COMMENT "Entries of the functions of ${ARG_LABEL}")
  add_library(${name} SHARED ${entries} ${ARG_SOURCES})
  set_source_files_properties(${entries} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
  target_link_libraries(${name} PRIVATE plenvia_lazyload ${CMAKE_DL_LIBS})
  target_include_directories(${name} INTERFACE $<TARGET_PROPERTY:${ARG_REAL},INTERFACE_INCLUDE_DIRECTORIES>)
  if(ARG_EXPORT_MACRO)
    generate_export_header(${name} EXPORT_MACRO_NAME ${ARG_EXPORT_MACRO}
      EXPORT_FILE_NAME ${CMAKE_CURRENT_BINARY_DIR}/${name}_export.h)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  if(imported)
    plenvia_imported_file(real_file ${ARG_REAL})
  else()
    # The library it loads is built with it.
    add_dependencies(${name} ${ARG_REAL})
    set(real_file $<TARGET_FILE:${ARG_REAL}>)
  endif()
  # The layering counts REAL as linked publicly: its headers are <name>'s.
  set_target_properties(${name} PROPERTIES PLENVIA_LAZY_LOADS ${ARG_REAL})
  if(PLENVIA_BUILD_TESTS AND ARG_TEST)
    get_filename_component(list_name ${ARG_FUNCTIONS} NAME)
    add_test(NAME ${ARG_TEST}
             COMMAND ${CMAKE_SOURCE_DIR}/platform/lazyload/tests/lazy-functions.sh ${CMAKE_BINARY_DIR}
                     ${real_file} $<TARGET_FILE:${name}> ${list_name})
  endif()
endfunction()

# plenvia_imported_file(<variable> <imported target>): the file of an
# imported library.
function(plenvia_imported_file var target)
  get_target_property(file ${target} IMPORTED_LOCATION)
  if(NOT file)
    get_target_property(file ${target} LOCATION)
  endif()
  set(${var} "${file}" PARENT_SCOPE)
endfunction()

# plenvia_import_shared_library(<target> NAME <name> [HINTS <dir>...]
#                               [INCLUDES <dir>...]): <target>, an imported
# shared library of the system found by its linker name (libNAME.so), with
# its include folders, for the libraries pkg-config gives only as flags.
function(plenvia_import_shared_library target)
  cmake_parse_arguments(ARG "" "NAME" "HINTS;INCLUDES" ${ARGN})
  string(TOUPPER "PLENVIA_${ARG_NAME}_LIBRARY" found)
  find_library(${found} NAMES ${ARG_NAME} HINTS ${ARG_HINTS})
  mark_as_advanced(${found})
  add_library(${target} SHARED IMPORTED)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${${found}}
    INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}")
endfunction()

# plenvia_soname(<variable> <imported target>): the soname of an imported
# library, empty when objdump cannot tell.
function(plenvia_soname var target)
  plenvia_imported_file(file ${target})
  set(soname)
  if(file AND CMAKE_OBJDUMP)
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${file} OUTPUT_VARIABLE dump ERROR_QUIET)
    string(REGEX MATCH "SONAME +([^ \n]+)" found "${dump}")
    set(soname ${CMAKE_MATCH_1})
  endif()
  set(${var} "${soname}" PARENT_SCOPE)
endfunction()
