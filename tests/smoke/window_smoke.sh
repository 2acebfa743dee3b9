#!/usr/bin/env bash
# The platform check program in a real window under a virtual X server: the graphics screen must
# show the red bar in its yellow frame where the window's picture has it, black around them, and
# Enter must end the program with exit code 0.
#   window_smoke.sh PROGRAM
# TL2_SMOKE_CPU_SECONDS=N also reports the CPU the program takes idling on the graphics screen.
set -u

program=${1:?usage: window_smoke.sh PROGRAM}
readonly title='TOLIVARDO #2 platform check'
# shellcheck source=tests/support/xvfb_harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb_harness.sh"
xvfb_require "$convert"
xvfb_enter "$@"
xvfb_setup

readonly red=ff0000 yellow=ffff00 black=000000
# Inside the bar, away from its text and from where the pointer may stand; then outside the bar
# and its frame: at full strength, once the fade-in has ended.
readonly areas=("200,300,$red" "500,350,$red" "108,108,$red" "40,440,$black" "600,40,$black")
# The frame, one pixel wide, on its left and bottom sides.
readonly frame=("90,240,$yellow" "320,389,$yellow")

launch -C "$work" "$program"
await_window 15 "^${title}\$"
# The greeting's pause and the fade-in of the graphics screen; a slow machine (a sanitizer build, a
# loaded CI) takes longer.
colour_strengths=100 await_screen "graphics screen" 20 640 480 "${areas[@]}"
await_screen "the bar's frame" 5 640 480 "${frame[@]}"

if [[ -n ${TL2_SMOKE_CPU_SECONDS:-} ]]; then
  before=$(cpu_ticks "$pid")
  sleep "$TL2_SMOKE_CPU_SECONDS"
  echo "idle CPU: $(cpu_percent $(($(cpu_ticks "$pid") - before)) "$TL2_SMOKE_CPU_SECONDS") of a" \
    "core over $TL2_SMOKE_CPU_SECONDS s"
fi

keys Return
await_end 20 Enter
((status == 0)) || fail "exit code $status"
echo "PASS: window shown, red bar in place, Enter ended the program with 0"
