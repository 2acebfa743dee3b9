#!/usr/bin/env bash
# The magazine in a real window under a virtual X server, waiting at the first start's text-mode
# device prompt: how often its threads wake (voluntary context switches of every thread) and how
# much of a core the process takes while it waits.
#   window_prompt_idle.sh TOLIVARDO TL2KIT
# TL2_IDLE_SECONDS=N measures for N seconds (default 5).
set -u

program=${1:?usage: window_prompt_idle.sh TOLIVARDO TL2KIT}
kit=${2:?usage: window_prompt_idle.sh TOLIVARDO TL2KIT}
readonly title='TOLIVARDO #2'
readonly idle_seconds=${TL2_IDLE_SECONDS:-5}
# shellcheck source=tests/support/xvfb_harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/support/xvfb_harness.sh"
xvfb_require "$convert"
program=$(realpath "$program") kit=$(realpath "$kit")
xvfb_enter "$program" "$kit"
xvfb_setup

"$kit" demo "$work/magazine" >/dev/null || fail "tl2kit demo failed"
# The pointer waits outside the window, so that no motion reaches the prompt.
xdotool mousemove 0 0
launch -C "$work/magazine" "$program"
await_window 15 "^${title}\$"
# The setup's line of "=" under its title: the device prompt is on screen.
await_screen "device prompt" 20 640 400 3,5,aaaaaa 3,8,aaaaaa
sleep 1

# One line per thread: its id, voluntary context switches and clock ticks so far. The process's
# first thread is the window's; the program runs on the next one it started.
threads() {
  local task
  for task in /proc/"$pid"/task/*; do
    echo "${task##*/} $(awk '/^voluntary_ctxt_switches:/ { print $2 }' "$task/status")" \
      "$(sed 's/^.*) //' "$task/stat" | awk '{ print $12 + $13 }')" \
      "$(cat "$task/comm")"
  done
}
threads >"$work/before.txt"
sleep "$idle_seconds"
threads >"$work/after.txt"
alive || fail "the program ended while waiting"

# Threads started by SDL carry names of their own; the program's carries the process's name.
awk -v pid="$pid" -v hz="$(getconf CLK_TCK)" -v n="$idle_seconds" '
  NR == FNR { s0[$1] = $2; t0[$1] = $3; next }
  $1 in s0 {
    s = ($2 - s0[$1]) / n; c = 100 * ($3 - t0[$1]) / hz / n; total_s += s; total_c += c
    if ($1 == pid) { name = "window thread"; main = $4 }
    else if ($4 == main && !program) { name = "program thread"; program = 1 }
    else name = $4
    parts = parts sprintf("%s%s %.0f, %.2f%%", parts == "" ? "" : "; ", name, s, c) }
  END { printf "window, device prompt, %d s: %.0f wake-ups a second, %.2f%% of a core\n",
               n, total_s, total_c
        printf "  per thread (wake-ups a second, CPU): %s\n", parts }' \
  "$work/before.txt" <(sort -n "$work/after.txt")
