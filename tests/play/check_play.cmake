# Runs `tl2kit play` on CASE.tl2 in a fresh folder WORK and checks what the run left behind against
# CASE.expect.cmake, which sets: SHOT (png name), PIXEL ("X Y"), EXPECT_PROBE (what png_probe
# prints for it), EXPECT_JSON (file name), EXPECT_JSON_KEYS and EXPECT_STDOUT (lists of texts the
# snapshot and the echo must contain). KIT is tl2kit, PROBE is png_probe.
include("${CASE}.expect.cmake")
set(SCRIPT "${CASE}.tl2")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

execute_process(
  COMMAND "${KIT}" play "${SCRIPT}" --shots shots
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tl2kit play exited with ${rc}\nstdout:\n${out}\nstderr:\n${err}")
endif()
foreach(text IN LISTS EXPECT_STDOUT)
  string(FIND "${out}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the echo lacks '${text}':\n${out}")
  endif()
endforeach()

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
