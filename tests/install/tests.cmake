# The installed program: the tree `cmake --install` makes and what its files say of themselves
# (the desktop entry, the AppStream metadata and the manual pages checked by Debian's own tools),
# the programs started from it, in the terminal and in a real window; and the Debian package,
# installed with apt and removed again, where this is a Debian machine run as root.
add_test(NAME install_tree
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_tree.sh ${CMAKE_BINARY_DIR}
    ${CMAKE_CURRENT_BINARY_DIR}/install_tree)
set_tests_properties(install_tree PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
find_program(TL2_XVFB_RUN xvfb-run)
find_program(TL2_XDOTOOL xdotool)
if(TL2_XVFB_RUN AND TL2_XDOTOOL)
  add_test(NAME install_window
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_window.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(install_window PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
  if(TL2_SANITIZE)
    set_tests_properties(install_window PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
endif()
# A package of a sanitizer's build is no package to install on the machine.
if(NOT TL2_SANITIZE AND NOT TL2_TSAN)
  add_test(NAME install_package
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_package.sh ${CMAKE_BINARY_DIR}
      ${CMAKE_CURRENT_BINARY_DIR}/install_package)
  set_tests_properties(install_package PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77
    RUN_SERIAL TRUE)
endif()
