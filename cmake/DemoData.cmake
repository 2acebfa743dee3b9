# The demo magazine's texts, scores, program sources and drawn art: every file under tools/demo
# but its README becomes a C++ table at build time, so editing a text rebuilds the kit and adding
# one is noticed by the glob.
set(TL2_DEMO_DATA_DIR ${PROJECT_SOURCE_DIR}/tools/demo)
file(GLOB_RECURSE TL2_DEMO_DATA_NAMES RELATIVE ${TL2_DEMO_DATA_DIR} CONFIGURE_DEPENDS
  ${TL2_DEMO_DATA_DIR}/*)
list(REMOVE_ITEM TL2_DEMO_DATA_NAMES README.md)
list(TRANSFORM TL2_DEMO_DATA_NAMES PREPEND ${TL2_DEMO_DATA_DIR}/ OUTPUT_VARIABLE TL2_DEMO_DATA_FILES)
set(TL2_DEMO_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedFiles.cmake)
set(TL2_DEMO_DATA ${CMAKE_BINARY_DIR}/generated/demo_data_files.cpp)

add_custom_command(
  OUTPUT ${TL2_DEMO_DATA}
  COMMAND ${CMAKE_COMMAND}
    -DROOT=${TL2_DEMO_DATA_DIR}
    -DOUTPUT=${TL2_DEMO_DATA}
    -DHEADER=demo_data.h
    -DNAMESPACE=tl2::kit
    -DFUNCTION=BuiltInDemoData
    -P ${TL2_DEMO_EMBED_SCRIPT} -- ${TL2_DEMO_DATA_NAMES}
  DEPENDS ${TL2_DEMO_DATA_FILES} ${TL2_DEMO_EMBED_SCRIPT}
  COMMENT "Building the demo's data into the kit"
  VERBATIM)

set(TL2_DEMO_DATA_SOURCES ${TL2_DEMO_DATA})
