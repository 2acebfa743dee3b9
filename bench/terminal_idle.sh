#!/usr/bin/env bash
# The magazine in a terminal (a pseudo-terminal made by script(1), no display) waiting at the
# first start's device prompt: how often its program thread wakes (voluntary context switches)
# and how much of a core the process takes while it waits.
#   terminal_idle.sh TOLIVARDO TL2KIT
# TL2_IDLE_SECONDS=N measures for N seconds (default 5).
set -u

program=${1:?usage: terminal_idle.sh TOLIVARDO TL2KIT}
kit=${2:?usage: terminal_idle.sh TOLIVARDO TL2KIT}
readonly idle_seconds=${TL2_IDLE_SECONDS:-5}
command -v script >/dev/null || { echo "SKIP: script not found"; exit 77; }
program=$(realpath "$program") kit=$(realpath "$kit")

work=$(mktemp -d)
pid=
feeder=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  [[ -n $feeder ]] && kill "$feeder" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$kit" demo "$work/magazine" >/dev/null || fail "tl2kit demo failed"
mkfifo "$work/keys"
# script(1) ends when its input does: a writer that never writes keeps the prompt waiting.
sleep 100000 >"$work/keys" &
feeder=$!
(cd "$work/magazine" && exec env -u SDL_VIDEODRIVER DISPLAY= WAYLAND_DISPLAY= \
  SDL_AUDIODRIVER=dummy TERM=xterm \
  script -qfec "echo \$\$ >'$work/pid'; exec '$program'" /dev/null) \
  <"$work/keys" >"$work/output.txt" 2>&1 &

for _ in $(seq 100); do
  [[ -s $work/pid ]] && grep -q "Sound Blaster" "$work/output.txt" 2>/dev/null && break
  sleep 0.1
done
pid=$(cat "$work/pid" 2>/dev/null)
[[ -n $pid ]] && kill -0 "$pid" 2>/dev/null || fail "the program did not start"
grep -q "Sound Blaster" "$work/output.txt" || fail "no device prompt appeared"
sleep 1

# The program thread is the process's main thread; the process's clock ticks include every thread.
switches() { awk '/^voluntary_ctxt_switches:/ { print $2 }' "/proc/$pid/status"; }
ticks() { sed 's/^.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }'; }
s0=$(switches) t0=$(ticks)
sleep "$idle_seconds"
s1=$(switches) t1=$(ticks)
kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting"

awk -v s=$((s1 - s0)) -v t=$((t1 - t0)) -v hz="$(getconf CLK_TCK)" -v n="$idle_seconds" \
  'BEGIN { printf "device prompt, %d s: %.0f wake-ups a second, %.2f%% of a core\n",
           n, s / n, 100 * t / hz / n }'
