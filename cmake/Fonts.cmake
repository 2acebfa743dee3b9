# The character ROM of the emulated VGA: the code page 437 art in src/platform/fonts becomes C++
# tables at build time, so editing the art rebuilds the fonts and a malformed file stops the build.
set(TL2_FONT_ART
  ${PROJECT_SOURCE_DIR}/src/platform/fonts/cp437-8x8.txt
  ${PROJECT_SOURCE_DIR}/src/platform/fonts/cp437-8x16.txt)
set(TL2_FONT_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedFontArt.cmake)
set(TL2_FONT_DATA ${CMAKE_BINARY_DIR}/generated/font_data.cpp)

add_custom_command(
  OUTPUT ${TL2_FONT_DATA}
  COMMAND ${CMAKE_COMMAND}
    -DART_8X8=${PROJECT_SOURCE_DIR}/src/platform/fonts/cp437-8x8.txt
    -DART_8X16=${PROJECT_SOURCE_DIR}/src/platform/fonts/cp437-8x16.txt
    -DOUTPUT=${TL2_FONT_DATA}
    -P ${TL2_FONT_EMBED_SCRIPT}
  DEPENDS ${TL2_FONT_ART} ${TL2_FONT_EMBED_SCRIPT}
  COMMENT "Building the character ROM from the font art"
  VERBATIM)

set(TL2_FONT_SOURCES ${TL2_FONT_DATA})
