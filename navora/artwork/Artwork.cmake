# The wheels' artwork (region maps and pictures) is drawn by navora_artwork at
# build time and compiled into pvnavoraui as Qt resources under
# :/navora/textures/<texture name>.png. Included from navora/CMakeLists.txt
# after the pvnavoraui target exists.
find_package(Qt5 5.15 REQUIRED COMPONENTS Gui)

add_executable(navora_artwork ${CMAKE_CURRENT_LIST_DIR}/WheelArtwork.cpp)
target_link_libraries(navora_artwork PRIVATE Qt5::Gui)

set(NAVORA_ARTWORK_DIR ${CMAKE_CURRENT_BINARY_DIR}/artwork)
set(NAVORA_ARTWORK_QRC ${NAVORA_ARTWORK_DIR}/navora_artwork.qrc)
set(NAVORA_ARTWORK_CPP ${NAVORA_ARTWORK_DIR}/qrc_navora_artwork.cpp)
add_custom_command(
  OUTPUT ${NAVORA_ARTWORK_QRC}
  # Sanitizer builds: Qt's process-lifetime allocations must not fail the build.
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:navora_artwork> ${NAVORA_ARTWORK_DIR}
  DEPENDS navora_artwork
  COMMENT "Drawing the navigation wheels' artwork"
  VERBATIM)
add_custom_command(
  OUTPUT ${NAVORA_ARTWORK_CPP}
  COMMAND Qt5::rcc --name navora_artwork -o ${NAVORA_ARTWORK_CPP} ${NAVORA_ARTWORK_QRC}
  DEPENDS ${NAVORA_ARTWORK_QRC} Qt5::rcc
  COMMENT "Compiling the navigation wheels' artwork into resources"
  VERBATIM)
target_sources(pvnavoraui PRIVATE ${NAVORA_ARTWORK_CPP})
target_link_libraries(pvnavoraui PRIVATE Qt5::Gui)
