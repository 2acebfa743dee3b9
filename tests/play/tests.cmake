# The runner, end to end: `tl2kit play` on NAME.tl2 in a folder of demo content, checked against
# NAME.expect.cmake.
add_executable(png_probe ${CMAKE_CURRENT_LIST_DIR}/png_probe.cpp)
target_link_libraries(png_probe PRIVATE PNG::PNG)

# The magazine's start in a folder of demo content.
foreach(play_case demo start_no_sound start_speaker start_card start_card_stopped start_unpack
    start_later start_graphics browse_contents return_highlight tour)
  add_test(NAME play_${play_case}
    COMMAND ${CMAKE_COMMAND}
      -DKIT=$<TARGET_FILE:tl2kit>
      -DPROBE=$<TARGET_FILE:png_probe>
      -DCASE=${CMAKE_CURRENT_LIST_DIR}/${play_case}
      -DWORK=${CMAKE_CURRENT_BINARY_DIR}/play_${play_case}
      -P ${CMAKE_CURRENT_LIST_DIR}/check_magazine.cmake)
  set_tests_properties(play_${play_case} PROPERTIES TIMEOUT 120)
endforeach()

# tolivardo itself, in a terminal fed by a pipe.
add_test(NAME pipe_tolivardo
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/pipe_tolivardo.sh $<TARGET_FILE:tl2kit>
    $<TARGET_FILE:tolivardo>)
set_tests_properties(pipe_tolivardo PROPERTIES TIMEOUT 60)
