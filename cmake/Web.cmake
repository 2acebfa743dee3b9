# The browser's build, configured with emcmake: the magazine's layers, the platform and the
# browser backend, linked into one program with the page's glue (web/tl2_web.js). libxmp comes
# built for the browser from TL2_LIBXMP_DIR (the Makefile's `web` target fetches and builds it).
set(TL2_LIBXMP_DIR "" CACHE PATH "libxmp's source folder, built with emscripten")
if(NOT EXISTS ${TL2_LIBXMP_DIR}/lib/libxmp.a)
  message(FATAL_ERROR "The browser's build needs libxmp built with emscripten: give its folder as "
    "-DTL2_LIBXMP_DIR=... (`make web` does it all)")
endif()

# The program ends by throwing, from deep inside its loops.
add_compile_options(-fexceptions)
add_compile_options(-include ${PROJECT_SOURCE_DIR}/web/toolchain/std_compat.h)

include(cmake/Fonts.cmake)
include(cmake/Layers.cmake)

add_library(tl2_xmp STATIC IMPORTED)
set_target_properties(tl2_xmp PROPERTIES
  IMPORTED_LOCATION ${TL2_LIBXMP_DIR}/lib/libxmp.a
  INTERFACE_INCLUDE_DIRECTORIES ${TL2_LIBXMP_DIR}/include
  INTERFACE_COMPILE_DEFINITIONS BUILDING_STATIC)

tl2_add_layers()
target_sources(tl2_platform PRIVATE ${TL2_FONT_SOURCES})
target_link_libraries(tl2_music PRIVATE tl2_xmp)

set(TL2_WEB_GLUE ${PROJECT_SOURCE_DIR}/web/tl2_web.js)
add_executable(tolivardo src/host/web_main.cpp)
target_link_libraries(tolivardo PRIVATE tl2_web tl2_app tl2_ui tl2_pictures tl2_reader
  tl2_contents tl2_music tl2_archive tl2_toolkit tl2_records tl2_platform)
set_target_properties(tolivardo PROPERTIES SUFFIX .js LINK_DEPENDS ${TL2_WEB_GLUE})
target_link_options(tolivardo PRIVATE
  -fexceptions
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=['tl2_page_prepare','tl2_page_wait_start','tl2_page_sleep']"
  -sALLOW_MEMORY_GROWTH
  -sINITIAL_MEMORY=33554432
  -sENVIRONMENT=web
  "-sEXPORTED_FUNCTIONS=['_main','_tl2_pull_sound','_malloc','_free']"
  --js-library ${TL2_WEB_GLUE})
