# The kit's commands end to end: `tl2kit demo`, then `verify`, `list` and the failures of `pack`.
add_test(NAME kit_commands
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/kit_commands.sh $<TARGET_FILE:tl2kit>
    ${CMAKE_CURRENT_BINARY_DIR}/kit_commands ${PROJECT_SOURCE_DIR}/tools/demo)
set_tests_properties(kit_commands PROPERTIES TIMEOUT 120)

# The embedding of data files, tried on bytes and names that CMake's own strings do not carry
# (NUL, ';', brackets, a CR, invalid UTF-8, an empty file, a blank in a name).
set(TL2_EMBED_FIXTURE_DIR ${CMAKE_CURRENT_LIST_DIR}/embed_fixture)
file(GLOB_RECURSE TL2_EMBED_FIXTURE_NAMES RELATIVE ${TL2_EMBED_FIXTURE_DIR} CONFIGURE_DEPENDS
  ${TL2_EMBED_FIXTURE_DIR}/*)
list(TRANSFORM TL2_EMBED_FIXTURE_NAMES PREPEND ${TL2_EMBED_FIXTURE_DIR}/
  OUTPUT_VARIABLE TL2_EMBED_FIXTURE_FILES)
set(TL2_EMBED_FIXTURE_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/generated/embed_fixture_files.cpp)
add_custom_command(
  OUTPUT ${TL2_EMBED_FIXTURE_SOURCE}
  COMMAND ${CMAKE_COMMAND}
    -DROOT=${TL2_EMBED_FIXTURE_DIR}
    -DOUTPUT=${TL2_EMBED_FIXTURE_SOURCE}
    -DHEADER=kit/embed_fixture.h
    -DNAMESPACE=tl2::kit::fixture
    -DFUNCTION=FixtureData
    -P ${TL2_DEMO_EMBED_SCRIPT} -- ${TL2_EMBED_FIXTURE_NAMES}
  DEPENDS ${TL2_EMBED_FIXTURE_FILES} ${TL2_DEMO_EMBED_SCRIPT}
  COMMENT "Embedding the test files of the data embedding"
  VERBATIM)
target_sources(tl2_tests PRIVATE ${TL2_EMBED_FIXTURE_SOURCE})

# The demo's reading copy: the same bytes twice, valid HTML, a phone's width in Chromium.
add_test(NAME kit_export_site
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/export_site.sh $<TARGET_FILE:tl2kit>
    ${CMAKE_CURRENT_BINARY_DIR}/export_site)
set_tests_properties(kit_export_site PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
