# The check that each library includes only headers of libraries it links
# (directly, or through their public links): the include graph follows the link
# graph, which is the layering.

# plenvia_add_layering_test()
# Call once, after every library is defined. Writes each shared library's
# sources, links and place in the top-level list of folders
# (PLENVIA_LAYER_FOLDERS, lowest first) into layering.cmake in the build
# folder and registers the CTest test "Layering", which runs
# cmake/CheckLayering.cmake over it.
function(plenvia_add_layering_test)
  if(NOT PLENVIA_BUILD_TESTS)
    return()
  endif()
  set(libs)
  plenvia_all_targets(targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    # Header-only libraries (INTERFACE, their headers listed as sources)
    # own their headers too.
    if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND libs ${target})
    endif()
  endforeach()

  set(content "set(LIBS \"${libs}\")\nset(LAYER_FOLDERS \"${PLENVIA_LAYER_FOLDERS}\")\n")
  foreach(lib ${libs})
    get_target_property(dir ${lib} SOURCE_DIR)
    get_target_property(sources ${lib} SOURCES)
    set(files)
    foreach(source ${sources})
      if(NOT IS_ABSOLUTE ${source})
        set(source ${dir}/${source})
      endif()
      # Generated sources (resources, artwork) are not the library's code.
      if(source MATCHES "\\.(h|cpp)$" AND NOT source MATCHES "^${CMAKE_BINARY_DIR}/")
        list(APPEND files ${source})
      endif()
    endforeach()
    foreach(kind LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(linked ${lib} ${kind})
      set(ours)
      foreach(item ${linked})
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(item IN_LIST libs)
          list(APPEND ours ${item})
        endif()
      endforeach()
      if(kind STREQUAL "INTERFACE_LINK_LIBRARIES")
        # A library that loads another on first use gives its headers.
        get_target_property(loads ${lib} PLENVIA_LAZY_LOADS)
        if(loads AND loads IN_LIST libs)
          list(APPEND ours ${loads})
        endif()
      endif()
      string(APPEND content "set(${kind}_${lib} \"${ours}\")\n")
    endforeach()
    string(APPEND content "set(FILES_${lib} \"${files}\")\n")
    # The library's folder in the top-level list: the longest entry that
    # holds its sources.
    set(layer -1)
    set(longest 0)
    list(LENGTH PLENVIA_LAYER_FOLDERS count)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
      list(GET PLENVIA_LAYER_FOLDERS ${index} folder)
      string(LENGTH "${CMAKE_SOURCE_DIR}/${folder}" length)
      string(FIND "${dir}/" "${CMAKE_SOURCE_DIR}/${folder}/" at)
      if(at EQUAL 0 AND length GREATER longest)
        set(layer ${index})
        set(longest ${length})
      endif()
    endforeach()
    string(APPEND content "set(LAYER_${lib} ${layer})\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/layering.cmake "${content}")
  add_test(NAME Layering COMMAND ${CMAKE_COMMAND}
    -DLAYERING=${CMAKE_BINARY_DIR}/layering.cmake -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayering.cmake)
endfunction()
