# The kit's commands end to end: `tl2kit demo`, then `verify`, `list` and the failures of `pack`.
add_test(NAME kit_commands
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/kit_commands.sh $<TARGET_FILE:tl2kit>
    ${CMAKE_CURRENT_BINARY_DIR}/kit_commands)
set_tests_properties(kit_commands PROPERTIES TIMEOUT 120)
