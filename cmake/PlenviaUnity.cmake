# Unity builds: with -DPLENVIA_UNITY=ON every library, test program and tool
# compiles its sources in batches of PLENVIA_UNITY_BATCH, each batch one
# translation unit. Most of a source's compile time goes to the headers it
# reads and to the inline functions of Qt, the standard library and
# GoogleTest that it instantiates and optimises again; a batch does that
# once. The sanitizer trees of CI build this way (scripts/clang-tree.sh,
# scripts/sanitize.sh); the normal tree compiles each source alone, so that
# a change recompiles only its file.
#
# A batch is one scope: the file-local names of its sources (anonymous
# namespaces, statics) meet there, so two sources of one target give such
# names different spellings. scripts/unity-check.py compiles each target's
# sources as a single unit and lists what meets.
option(PLENVIA_UNITY "Compile the sources of each target in batches (unity build)" OFF)
set(PLENVIA_UNITY_BATCH 32 CACHE STRING "Sources per batch of a unity build")
if(PLENVIA_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${PLENVIA_UNITY_BATCH})
endif()

# plenvia_unity_exclusions()
# Called once at the end of the top-level CMakeLists: sources that cannot
# share a batch compile alone. Those are the ones that include X11's headers
# (their macros None, Bool, Status and Success would reach the sources after
# them) and the resource files made by rcc (each defines the same static
# tables).
function(plenvia_unity_exclusions)
  if(NOT PLENVIA_UNITY)
    return()
  endif()
  plenvia_all_targets(targets)
  foreach(target ${targets})
    get_target_property(unity ${target} UNITY_BUILD)
    if(NOT unity)
      continue()
    endif()
    get_target_property(folder ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
      if(NOT IS_ABSOLUTE ${source})
        set(source ${folder}/${source})
      endif()
      set(alone FALSE)
      if(source MATCHES "/qrc_[^/]*\\.cpp$")
        set(alone TRUE)
      elseif(source MATCHES "\\.cpp$" AND EXISTS ${source})
        file(STRINGS ${source} x11 REGEX "^#include <(X11/|qpa/|spnav\\.h|GL/glx)")
        if(x11)
          set(alone TRUE)
        endif()
      endif()
      if(alone)
        set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()
