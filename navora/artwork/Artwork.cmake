# The wheels' artwork (region maps and pictures) is drawn by navora_artwork at
# build time and compiled into pvnavoraui as Qt resources under
# :/navora/textures/<texture name>.png. Included from navora/CMakeLists.txt
# after the pvnavoraui target exists.
find_package(Qt5 5.15 REQUIRED COMPONENTS Gui LinguistTools)

# navora_drawn_resources(<name> <program> <folder> <comment> [OUTPUTS ...] [RCC_DEPENDS ...])
# Runs the drawing program into the folder, where it writes <name>.qrc last
# (and the further OUTPUTS), and compiles that list into pvnavoraui with rcc
# once the RCC_DEPENDS exist too.
function(navora_drawn_resources name program folder comment)
  cmake_parse_arguments(ARG "" "" "OUTPUTS;RCC_DEPENDS" ${ARGN})
  set(qrc ${folder}/${name}.qrc)
  set(cpp ${folder}/qrc_${name}.cpp)
  add_custom_command(
    OUTPUT ${qrc} ${ARG_OUTPUTS}
    # Sanitizer builds: Qt's process-lifetime allocations must not fail the build.
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:${program}> ${folder}
    DEPENDS ${program}
    COMMENT "Drawing ${comment}"
    VERBATIM)
  add_custom_command(
    OUTPUT ${cpp}
    COMMAND Qt5::rcc --name ${name} -o ${cpp} ${qrc}
    DEPENDS ${qrc} ${ARG_RCC_DEPENDS} Qt5::rcc
    COMMENT "Compiling ${comment} into resources"
    VERBATIM)
  target_sources(pvnavoraui PRIVATE ${cpp})
endfunction()

add_executable(navora_artwork ${CMAKE_CURRENT_LIST_DIR}/WheelArtwork.cpp)
target_link_libraries(navora_artwork PRIVATE Qt5::Gui)
navora_drawn_resources(navora_artwork navora_artwork ${CMAKE_CURRENT_BINARY_DIR}/artwork
                       "the navigation wheels' artwork")
target_link_libraries(pvnavoraui PRIVATE Qt5::Gui)

# The host's navigation resources: pictures of the wheel's parts, the
# storyboard strip and the navigation bar (added under the same prefix), the
# cursors under :/Navora/Cursors, the rich tooltips' pictures and catalogue
# under :/Navora/Tooltips and the string file under :/Navora/Strings. The
# tables of names are the library's, read by navora_resources from their
# headers; lrelease compiles the translation sources it writes.
add_executable(navora_resources ${CMAKE_CURRENT_LIST_DIR}/NavigationResources.cpp)
target_include_directories(navora_resources PRIVATE
  ${CMAKE_SOURCE_DIR}/navora/Core ${CMAKE_SOURCE_DIR}/zyl/navigation)
target_link_libraries(navora_resources PRIVATE Qt5::Gui)

set(NAVORA_RESOURCES_DIR ${CMAKE_CURRENT_BINARY_DIR}/resources)
navora_drawn_resources(navora_resources navora_resources ${NAVORA_RESOURCES_DIR} "the navigation resources"
  OUTPUTS ${NAVORA_RESOURCES_DIR}/Navora.ts ${NAVORA_RESOURCES_DIR}/NavoraTooltips.ts
  RCC_DEPENDS ${NAVORA_RESOURCES_DIR}/Navora.qm ${NAVORA_RESOURCES_DIR}/NavoraTooltips.qm)
add_custom_command(
  OUTPUT ${NAVORA_RESOURCES_DIR}/Navora.qm ${NAVORA_RESOURCES_DIR}/NavoraTooltips.qm
  COMMAND Qt5::lrelease -silent ${NAVORA_RESOURCES_DIR}/Navora.ts -qm ${NAVORA_RESOURCES_DIR}/Navora.qm
  COMMAND Qt5::lrelease -silent ${NAVORA_RESOURCES_DIR}/NavoraTooltips.ts
          -qm ${NAVORA_RESOURCES_DIR}/NavoraTooltips.qm
  DEPENDS ${NAVORA_RESOURCES_DIR}/Navora.ts ${NAVORA_RESOURCES_DIR}/NavoraTooltips.ts Qt5::lrelease
  COMMENT "Compiling the navigation strings"
  VERBATIM)
