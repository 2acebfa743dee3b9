# Runs the magazine through `tl2kit play` on CASE.tl2 in a fresh folder WORK filled by `tl2kit demo`,
# and checks what the run left behind. CASE.expect.cmake sets (all optional):
#   PLAY_FLAGS        flags for `tl2kit play` (--no-display, --no-sound, ...)
#   CONFIG_HEX        bytes of a "tl2.cfg" written before the run, as hex digits
#   MADE_FILES        names of small files put in the folder before the run
#   EXPECT_RC         the runner's exit code (default 0)
#   EXPECT_STDOUT     texts the echo must contain, in this order
#   EXPECT_STDOUT_START  the text the echo must begin with
#   REJECT_STDOUT     texts the echo must not contain
#   EXPECT_DONE_LINES the number of "..DONE!" lines of the echo
#   EXPECT_JSON, EXPECT_JSON_KEYS  a state file and texts it must contain
#   EXPECT_FILES, ABSENT_FILES     files that must or must not be in the folder afterwards
#   EXPECT_FILE_COUNT the number of files in the folder afterwards
#   SHOT, PIXEL, EXPECT_PROBE  a shot, a pixel "X Y" of it, and what png_probe prints for it
#   SHOT_PROBES       more of the same, one entry "NAME.png X Y WIDTH HEIGHT RRGGBB" each
#   EXPECT_CONFIG_HEX the bytes of "tl2.cfg" after the run, as hex digits
# KIT is tl2kit, PROBE is png_probe.
set(EXPECT_RC 0)
include("${CASE}.expect.cmake")
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND "${KIT}" demo "${WORK}" RESULT_VARIABLE demo_rc ERROR_VARIABLE demo_err)
if(NOT demo_rc EQUAL 0)
  message(FATAL_ERROR "tl2kit demo failed (${demo_rc}): ${demo_err}")
endif()
if(DEFINED CONFIG_HEX)
  # CMake's own file commands cannot write a zero byte; printf can.
  string(REGEX REPLACE "([0-9a-fA-F][0-9a-fA-F])" "\\\\x\\1" escaped "${CONFIG_HEX}")
  execute_process(COMMAND printf "${escaped}" OUTPUT_FILE "${WORK}/tl2.cfg" RESULT_VARIABLE cfg_rc)
  if(NOT cfg_rc EQUAL 0)
    message(FATAL_ERROR "tl2.cfg could not be written")
  endif()
endif()
foreach(made IN LISTS MADE_FILES)
  file(WRITE "${WORK}/${made}" "made by the test")
endforeach()

execute_process(
  COMMAND "${KIT}" play "${CASE}.tl2" --shots shots ${PLAY_FLAGS}
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 60)
if(NOT rc EQUAL EXPECT_RC)
  message(FATAL_ERROR "tl2kit play exited with ${rc}, not ${EXPECT_RC}\nstdout:\n${out}\nstderr:\n${err}")
endif()

set(rest "${out}")
foreach(text IN LISTS EXPECT_STDOUT)
  string(FIND "${rest}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the echo lacks '${text}' (in its place):\n${out}")
  endif()
  string(LENGTH "${text}" length)
  math(EXPR after "${at} + ${length}")
  string(SUBSTRING "${rest}" ${after} -1 rest)
endforeach()
if(DEFINED EXPECT_STDOUT_START)
  string(FIND "${out}" "${EXPECT_STDOUT_START}" at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "the echo does not begin with '${EXPECT_STDOUT_START}':\n${out}")
  endif()
endif()
foreach(text IN LISTS REJECT_STDOUT)
  string(FIND "${out}" "${text}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the echo has '${text}':\n${out}")
  endif()
endforeach()
if(DEFINED EXPECT_DONE_LINES)
  string(REGEX MATCHALL "[^\n]*\\.\\.DONE![\r]?\n" done "${out}")
  list(LENGTH done count)
  if(NOT count EQUAL EXPECT_DONE_LINES)
    message(FATAL_ERROR "${count} '..DONE!' lines, not ${EXPECT_DONE_LINES}")
  endif()
endif()

if(DEFINED SHOT)
  separate_arguments(pixel UNIX_COMMAND "${PIXEL}")
  execute_process(
    COMMAND "${PROBE}" "${WORK}/shots/${SHOT}" ${pixel}
    RESULT_VARIABLE probe_rc
    OUTPUT_VARIABLE probe
    ERROR_VARIABLE probe_err)
  string(STRIP "${probe}" probe)
  if(NOT probe_rc EQUAL 0 OR NOT probe STREQUAL "${EXPECT_PROBE}")
    message(FATAL_ERROR "${SHOT}: got '${probe}' (${probe_err}), expected '${EXPECT_PROBE}'")
  endif()
endif()

foreach(entry IN LISTS SHOT_PROBES)
  separate_arguments(fields UNIX_COMMAND "${entry}")
  list(GET fields 0 name)
  list(SUBLIST fields 1 2 pixel)
  list(SUBLIST fields 3 3 expected)
  list(JOIN expected " " expected)
  execute_process(
    COMMAND "${PROBE}" "${WORK}/shots/${name}" ${pixel}
    RESULT_VARIABLE probe_rc
    OUTPUT_VARIABLE probe
    ERROR_VARIABLE probe_err)
  string(STRIP "${probe}" probe)
  if(NOT probe_rc EQUAL 0 OR NOT probe STREQUAL "${expected}")
    message(FATAL_ERROR "${name} at ${pixel}: got '${probe}' (${probe_err}), expected '${expected}'")
  endif()
endforeach()

if(DEFINED EXPECT_CONFIG_HEX)
  if(NOT EXISTS "${WORK}/tl2.cfg")
    message(FATAL_ERROR "tl2.cfg was not written")
  endif()
  file(READ "${WORK}/tl2.cfg" config HEX)
  if(NOT config STREQUAL "${EXPECT_CONFIG_HEX}")
    message(FATAL_ERROR "tl2.cfg holds ${config}, not ${EXPECT_CONFIG_HEX}")
  endif()
endif()

if(DEFINED EXPECT_JSON)
  if(NOT EXISTS "${WORK}/shots/${EXPECT_JSON}")
    message(FATAL_ERROR "${EXPECT_JSON} was not written")
  endif()
  file(READ "${WORK}/shots/${EXPECT_JSON}" json)
  foreach(key IN LISTS EXPECT_JSON_KEYS)
    string(FIND "${json}" "${key}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${EXPECT_JSON} lacks ${key}:\n${json}")
    endif()
  endforeach()
endif()

foreach(name IN LISTS EXPECT_FILES)
  if(NOT EXISTS "${WORK}/${name}")
    message(FATAL_ERROR "${name} is not in the folder")
  endif()
endforeach()
foreach(name IN LISTS ABSENT_FILES)
  if(EXISTS "${WORK}/${name}")
    message(FATAL_ERROR "${name} is in the folder")
  endif()
endforeach()
if(DEFINED EXPECT_FILE_COUNT)
  file(GLOB files LIST_DIRECTORIES false "${WORK}/*")
  list(LENGTH files count)
  if(NOT count EQUAL EXPECT_FILE_COUNT)
    message(FATAL_ERROR "${count} files in the folder, not ${EXPECT_FILE_COUNT}: ${files}")
  endif()
endif()
