# The magazine's page in a headless browser, on the site that `make web` builds. Skipped (77) when
# the site is not built or no browser can run.
set(TL2_WEB_SITE "${CMAKE_SOURCE_DIR}/build-web/site" CACHE PATH "The built web site the page tests load")
find_program(TL2_NODE node)
# The page is the same WebAssembly whatever the native build: the sanitizer builds leave it to the
# plain one.
if(TL2_NODE AND NOT TL2_SANITIZE AND NOT TL2_TSAN)
  add_test(NAME web_page
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run.sh ${TL2_WEB_SITE} $<TARGET_FILE:tl2kit>)
  # Four browsers at once, each pacing the magazine against the wall clock.
  set_tests_properties(web_page PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77 PROCESSORS 4)
endif()
