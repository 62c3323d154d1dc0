# The order a program's libraries are searched in when it starts.
#
# At start the dynamic loader resolves every symbol that the program and its
# libraries take from a shared library by asking the loaded libraries one
# after the other, in load order: the program's own DT_NEEDED entries first,
# then theirs, breadth first. The C++ libraries among them (Xerces, GEOS,
# Qt, ...) resolve tens of thousands of their own symbols, and each of those
# searches passes every library loaded before them. Before anything else
# ran, plenvia-city spent 100-150 ms in the loader and plenvia 200-300 ms.
# (GDAL and the hundred libraries it brings are no longer among them: they
# load on the first call of one of GDAL's functions, platform/gdal.)
#
# plenvia_resolve_first(TARGET LIBRARY...) names the given libraries (the
# one most symbols go to first) as the target's first DT_NEEDED entries, so
# that the searches find them near the front: plenvia-city's "--help" ran in
# 86 ms instead of 124 (medians of 40 alternated runs), plenvia's start to
# its usage text in 192 ms instead of 268, and a generation of the
# demonstration city at scale 4 with 8 threads took 7 % less (20 alternated
# pairs). A system library is named by its soname, one of this build by its
# target. The libraries are the ones the program loads anyway; a soname this
# system does not have is left out, which only costs the time again. The
# order decides which definition wins only for a symbol that two libraries
# both define: C++ template and inline code that is the same in each, and a
# few C functions that both libc and libm (or BLAS and LAPACK) carry.
#
# A library built without RTTI (WebKit) stays out of the lists when it
# exports a vtable that another library exports with type information:
# first in the order, its copy would serve the objects of every library
# after it, without their type information (the test startup.order_rtti_*
# checks each program for that). The KML libraries, also built without
# RTTI, share such vtables only with each other and are in the lists.
#
# The lists are the output of scripts/startup-link-order.sh --min 200 on the
# program (see there); remake them when the program's libraries change.

# (PROJ and the network libraries it brings, and GEOS, load on first use
# in plenvia-city, platform/tezora and platform/vexa: they are not in its
# list.)
set(PLENVIA_CITY_RESOLVE_FIRST
  libcrypto.so.3 libstdc++.so.6 libsqlite3.so.0 libc.so.6 liblog4cplus-2.0.so.3
  pvvisualization libicuuc.so.72 grafo vexa pvcoreapi libLerc.so.4 pvsmartcity
  libboost_serialization.so.1.74.0 pvcore pvdata)

set(PLENVIA_APP_RESOLVE_FIRST
  libgeos.so.3.11.1 pvframework libstdc++.so.6 libc.so.6
  libsqlite3.so.0 pvnavoraui libQt5Widgets.so.5 liblog4cplus-2.0.so.3 pvjavascript pvvisualization
  libQt5Core.so.5 grafo libicuuc.so.72 pvcoreapi vexa libLerc.so.4 pvsmartcity
  libboost_serialization.so.1.74.0 libgeos_c.so.1 pvcore libQt5Gui.so.5 pvdata)

function(plenvia_resolve_first target)
  set(files)
  foreach(name IN LISTS ARGN)
    if(NOT name MATCHES "\\.so")
      # A library of this build, named by its target.
      list(APPEND files "$<TARGET_FILE:${name}>")
      add_dependencies(${target} ${name})
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "PLENVIA_SYSTEM_${name}" var)
    find_library(${var} NAMES ${name} NO_PACKAGE_ROOT_PATH NO_CMAKE_PATH NO_CMAKE_ENVIRONMENT_PATH)
    mark_as_advanced(${var})
    if(${var})
      list(APPEND files "${${var}}")
    endif()
  endforeach()
  if(files)
    # Link options come before the objects on the link line: without
    # --no-as-needed the linker would drop libraries nothing asked for yet.
    target_link_options(${target} PRIVATE "LINKER:--push-state,--no-as-needed" ${files} "LINKER:--pop-state")
  endif()
endfunction()
