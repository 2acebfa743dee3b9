# The platform check program and the test that runs it in a real window under a virtual X server.
add_executable(platform_smoke ${CMAKE_CURRENT_LIST_DIR}/platform_smoke_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform_demo.cpp)
target_link_libraries(platform_smoke PRIVATE tl2_system tl2_host)

find_program(TL2_XVFB_RUN xvfb-run)
find_program(TL2_XDOTOOL xdotool)
if(TL2_XVFB_RUN AND TL2_XDOTOOL)
  add_test(NAME window_smoke
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_smoke.sh $<TARGET_FILE:platform_smoke>)
  # 77: a tool the screenshot needs (xwd, ImageMagick) is missing.
  set_tests_properties(window_smoke PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77)
  # The magazine itself from its first start to Esc, driven by keys and clicks.
  add_test(NAME window_magazine
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_magazine.sh $<TARGET_FILE:tolivardo>
      $<TARGET_FILE:tl2kit>)
  set_tests_properties(window_magazine PROPERTIES TIMEOUT 180 SKIP_RETURN_CODE 77)
  # The ends of a run other than Esc: a held run-time error report, signals, closes in the intro.
  find_package(X11)
  if(X11_FOUND)
    add_executable(close_window ${CMAKE_CURRENT_LIST_DIR}/close_window.cpp)
    target_link_libraries(close_window PRIVATE X11::X11)
    add_test(NAME window_endings
      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_endings.sh $<TARGET_FILE:tolivardo>
        $<TARGET_FILE:tl2kit> $<TARGET_FILE:close_window>)
    set_tests_properties(window_endings PROPERTIES TIMEOUT 240 SKIP_RETURN_CODE 77)
  endif()
endif()
if(TL2_SANITIZE AND TARGET platform_smoke AND TL2_XVFB_RUN AND TL2_XDOTOOL)
  # The window stack (D-Bus, the X libraries SDL loads and unloads) keeps allocations of its own to
  # the end; our code's leaks are checked by every other test.
  set_tests_properties(window_smoke window_magazine
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  if(TEST window_endings)
    set_tests_properties(window_endings PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
endif()
