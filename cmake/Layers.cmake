# The layers of src/, bottom to top, and which layers each one may use. Each layer is one folder
# and one static library, tl2_<layer>, that sees the headers of its own folder and of the layers it
# names here, and no others: an include that points up or sideways fails to build with "No such
# file or directory". cmake/CheckLayers.cmake reads this same table and names the rule an include
# breaks. docs/ARCHITECTURE.md draws the picture.
#
# A layer names every layer whose headers it includes, itself or through the headers of the layers
# it names; it may only name layers above it in the table, so there are no cycles.

set(TL2_LAYERS)
macro(tl2_layer name folder)
  foreach(used ${ARGN})
    if(NOT used IN_LIST TL2_LAYERS)
      message(FATAL_ERROR "Layer ${name} uses ${used}, which is not a layer below it")
    endif()
  endforeach()
  list(APPEND TL2_LAYERS ${name})
  set(TL2_LAYER_${name}_FOLDER ${folder})
  set(TL2_LAYER_${name}_USES ${ARGN})
endmacro()

#         layer     folder in src/     may use
tl2_layer(platform  platform)
tl2_layer(headless  platform/headless  platform)
tl2_layer(sdl       platform/sdl       platform)
tl2_layer(terminal  platform/terminal  platform)
tl2_layer(web       platform/web       platform)
tl2_layer(records   records            platform)
tl2_layer(toolkit   toolkit            records platform)
tl2_layer(archive   archive            records platform)
tl2_layer(music     music              archive toolkit records platform)
tl2_layer(contents  contents           archive toolkit records platform)
tl2_layer(reader    reader             contents music archive toolkit records platform)
tl2_layer(pictures  pictures           contents toolkit records platform)
tl2_layer(ui        ui                 music archive toolkit records platform)
tl2_layer(app       app                ui pictures reader contents music archive toolkit records
                                       platform)
tl2_layer(host      host               app records sdl terminal web platform)

# The backends each build has: the browser's needs the emscripten toolchain, the others a POSIX
# host with SDL. The host layer is a library only natively; the browser's program is built from
# its own main in host/ and links the layers it uses.
set(TL2_NATIVE_ONLY_LAYERS headless sdl terminal host)
set(TL2_WEB_ONLY_LAYERS web)

# The layer of a file or an include, both written from src/: the one whose folder holds it
# directly. Empty when no layer does.
function(tl2_layer_of path out)
  get_filename_component(dir ${path} DIRECTORY)
  set(found "")
  foreach(layer ${TL2_LAYERS})
    if(dir STREQUAL TL2_LAYER_${layer}_FOLDER)
      set(found ${layer})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  return()  # the check reads the table and needs nothing of the build below
endif()

# A folder of the build tree that holds links to the headers of `folder` alone, under the same
# path as in src/, so that the include directory shows no other folder (the platform's backends
# live below the platform's own folder).
function(tl2_include_view view folder)
  file(REMOVE_RECURSE ${view})
  file(MAKE_DIRECTORY ${view}/${folder})
  file(GLOB headers RELATIVE ${PROJECT_SOURCE_DIR}/src/${folder} CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
  foreach(header ${headers})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder}/${header} ${view}/${folder}/${header}
      SYMBOLIC)
  endforeach()
endfunction()

# One static library a layer of this build, from the sources of its folder, seeing and linking
# what the table lets it use. `main.cpp` and `*_main.cpp` of a folder are left to the programs
# built from them.
function(tl2_add_layers)
  if(EMSCRIPTEN)
    set(skipped ${TL2_NATIVE_ONLY_LAYERS})
  else()
    set(skipped ${TL2_WEB_ONLY_LAYERS})
  endif()
  foreach(layer ${TL2_LAYERS})
    if(layer IN_LIST skipped)
      continue()
    endif()
    set(folder ${TL2_LAYER_${layer}_FOLDER})
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/([^/]*_)?main\\.cpp$")
    set(view ${PROJECT_BINARY_DIR}/layers/${layer})
    tl2_include_view(${view} ${folder})
    add_library(tl2_${layer} STATIC ${sources})
    target_include_directories(tl2_${layer} PUBLIC ${view})
    foreach(used ${TL2_LAYER_${layer}_USES})
      if(NOT used IN_LIST skipped)
        target_link_libraries(tl2_${layer} PRIVATE tl2_${used})
      endif()
    endforeach()
  endforeach()
endfunction()

# A program built from a layer's main.cpp uses what that layer may use, of the layers this build
# has.
function(tl2_layer_program target layer)
  target_link_libraries(${target} PRIVATE tl2_${layer})
  foreach(used ${TL2_LAYER_${layer}_USES})
    if(TARGET tl2_${used})
      target_link_libraries(${target} PRIVATE tl2_${used})
    endif()
  endforeach()
endfunction()
