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

# The host's navigation resources: pictures of the wheel's parts, the
# storyboard strip and the navigation bar (added under the same prefix), the
# cursors under :/Navora/Cursors, the rich tooltips' pictures and catalogue
# under :/Navora/Tooltips and the string file under :/Navora/Strings. The
# tables of names are the library's, read by navora_resources from their
# headers.
find_package(Qt5 5.15 REQUIRED COMPONENTS LinguistTools)
add_executable(navora_resources ${CMAKE_CURRENT_LIST_DIR}/NavigationResources.cpp)
target_include_directories(navora_resources PRIVATE
  ${CMAKE_SOURCE_DIR}/navora/Core ${CMAKE_SOURCE_DIR}/zyl/navigation)
target_link_libraries(navora_resources PRIVATE Qt5::Gui)

set(NAVORA_RESOURCES_DIR ${CMAKE_CURRENT_BINARY_DIR}/resources)
set(NAVORA_RESOURCES_QRC ${NAVORA_RESOURCES_DIR}/navora_resources.qrc)
set(NAVORA_RESOURCES_CPP ${NAVORA_RESOURCES_DIR}/qrc_navora_resources.cpp)
add_custom_command(
  OUTPUT ${NAVORA_RESOURCES_QRC} ${NAVORA_RESOURCES_DIR}/Navora.ts ${NAVORA_RESOURCES_DIR}/NavoraTooltips.ts
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:navora_resources> ${NAVORA_RESOURCES_DIR}
  DEPENDS navora_resources
  COMMENT "Drawing the navigation resources"
  VERBATIM)
add_custom_command(
  OUTPUT ${NAVORA_RESOURCES_DIR}/Navora.qm ${NAVORA_RESOURCES_DIR}/NavoraTooltips.qm
  COMMAND Qt5::lrelease -silent ${NAVORA_RESOURCES_DIR}/Navora.ts -qm ${NAVORA_RESOURCES_DIR}/Navora.qm
  COMMAND Qt5::lrelease -silent ${NAVORA_RESOURCES_DIR}/NavoraTooltips.ts
          -qm ${NAVORA_RESOURCES_DIR}/NavoraTooltips.qm
  DEPENDS ${NAVORA_RESOURCES_DIR}/Navora.ts ${NAVORA_RESOURCES_DIR}/NavoraTooltips.ts Qt5::lrelease
  COMMENT "Compiling the navigation strings"
  VERBATIM)
add_custom_command(
  OUTPUT ${NAVORA_RESOURCES_CPP}
  COMMAND Qt5::rcc --name navora_resources -o ${NAVORA_RESOURCES_CPP} ${NAVORA_RESOURCES_QRC}
  DEPENDS ${NAVORA_RESOURCES_QRC} ${NAVORA_RESOURCES_DIR}/Navora.qm ${NAVORA_RESOURCES_DIR}/NavoraTooltips.qm
          Qt5::rcc
  COMMENT "Compiling the navigation resources"
  VERBATIM)
target_sources(pvnavoraui PRIVATE ${NAVORA_RESOURCES_CPP})
