# The browser's build, configured with emcmake: the magazine's layers, the platform and the
# browser backend, linked into one program with the page's glue (web/tl2_web.js); and the kit's
# check of a content file as a small module of its own, which the page loads only when a reader
# brings their own file. libxmp, zlib and libzip come built for the browser in TL2_WEB_DEPS (the
# prefix web/deps.sh prints; `make web` runs it).
set(TL2_WEB_DEPS "" CACHE PATH "Prefix of the libraries built with emscripten by web/deps.sh")
foreach(lib xmp z zip)
  if(NOT EXISTS ${TL2_WEB_DEPS}/lib/lib${lib}.a)
    message(FATAL_ERROR "The browser's build needs lib${lib}.a built with emscripten: give "
      "web/deps.sh's prefix as -DTL2_WEB_DEPS=... (`make web` does it all)")
  endif()
endforeach()

# The program ends by throwing, from deep inside its loops.
add_compile_options(-fexceptions)
add_compile_options(-include ${PROJECT_SOURCE_DIR}/web/toolchain/std_compat.h)

include(cmake/Fonts.cmake)
include(cmake/Layers.cmake)

add_library(tl2_xmp STATIC IMPORTED)
set_target_properties(tl2_xmp PROPERTIES
  IMPORTED_LOCATION ${TL2_WEB_DEPS}/lib/libxmp.a
  INTERFACE_INCLUDE_DIRECTORIES ${TL2_WEB_DEPS}/include
  INTERFACE_COMPILE_DEFINITIONS BUILDING_STATIC)
add_library(tl2_zlib STATIC IMPORTED)
set_target_properties(tl2_zlib PROPERTIES IMPORTED_LOCATION ${TL2_WEB_DEPS}/lib/libz.a)
add_library(tl2_zip STATIC IMPORTED)
set_target_properties(tl2_zip PROPERTIES
  IMPORTED_LOCATION ${TL2_WEB_DEPS}/lib/libzip.a
  INTERFACE_INCLUDE_DIRECTORIES ${TL2_WEB_DEPS}/include
  INTERFACE_LINK_LIBRARIES tl2_zlib)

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
  "-sASYNCIFY_REMOVE=['xmp_*','libxmp_*','tl2_pull_sound']"
  -sALLOW_MEMORY_GROWTH
  -sINITIAL_MEMORY=33554432
  -sENVIRONMENT=web
  "-sEXPORTED_FUNCTIONS=['_main','_tl2_pull_sound','_malloc','_free']"
  --js-library ${TL2_WEB_GLUE})

# The kit's check, with what it reads of the layout; built as a module that keeps to itself.
add_executable(tl2verify tools/web_verify_main.cpp tools/content_verify.cpp
  tools/picture_slots.cpp tools/fli_format.cpp tools/mod_format.cpp tools/pcx_format.cpp
  tools/zip_format.cpp tools/kit_file_io.cpp)
target_include_directories(tl2verify PRIVATE tools)
target_link_libraries(tl2verify PRIVATE tl2_archive tl2_records tl2_platform tl2_zip)
set_target_properties(tl2verify PROPERTIES SUFFIX .js)
target_link_options(tl2verify PRIVATE
  -fexceptions
  -sALLOW_MEMORY_GROWTH
  -sENVIRONMENT=web
  -sMODULARIZE
  -sEXPORT_NAME=Tl2Verify
  "-sEXPORTED_FUNCTIONS=['_tl2_verify_content','_tl2_verify_module','_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString']")
