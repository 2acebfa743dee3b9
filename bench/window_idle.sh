#!/usr/bin/env bash
# The magazine in a real window under a virtual X server, beside a DOS emulator where one is
# installed. For each run it prints the time from launch to contents page 1 (a later start), the
# processor time the program takes idling (on the contents screen and on an article page with the
# music playing at 10010 Hz, and on the contents screen without sound) and its peak memory.
# Sound goes to SDL's dummy driver, which costs nothing, and then through a real sound server: a
# PulseAudio of the script's own with a null sink, in a private runtime folder, so that no other
# program's sound is touched. There the contents screen is measured with the music on, switched off
# (F2) and without sound, and the sink's state is shown: a server suspends a sink nobody plays to.
#   window_idle.sh TOLIVARDO TL2KIT
# TL2_IDLE_SECONDS=N measures each idle screen for N seconds (default 30). PulseAudio is installed
# with apt-get when it is missing and the script runs as root; otherwise its rows are left out.
#
# A screen counts as reached at the first screenshot from which on the window shows only what it
# shows at rest: one picture, or the two phases of a blinking cursor. Screenshots are taken one
# after another, so the times are good to one screenshot's interval, which is printed.
set -u

program=${1:?usage: window_idle.sh TOLIVARDO TL2KIT}
kit=${2:?usage: window_idle.sh TOLIVARDO TL2KIT}
readonly title='^TOLIVARDO #2$'
readonly idle_seconds=${TL2_IDLE_SECONDS:-30}
# Rest: this long without a third picture.
readonly rest_us=1500000
# Sound Blaster (7) at 10010 Hz, card c (2), volume 195, text level 20; and the same without sound.
readonly config_music='07001a270200c3001400'
readonly config_silent='ff0000000200c3001400'

# shellcheck source=tests/support/xvfb_harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/support/xvfb_harness.sh"
xvfb_require md5sum
if [[ -z ${TL2_IN_XVFB:-} ]] && ! command -v pulseaudio >/dev/null && ((EUID == 0)) &&
  command -v apt-get >/dev/null; then
  echo "Installing PulseAudio for the real sound server's rows"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    pulseaudio pulseaudio-utils >/dev/null 2>&1 || echo "PulseAudio: could not be installed"
fi
program=$(realpath "$program") kit=$(realpath "$kit")
xvfb_enter "$program" "$kit"
xvfb_setup
pulse_pid=
on_cleanup stop_pulse

# Sets `cpu` (the program's share of one core over the idle time) and `xcpu` (the X server's).
measure_idle() {
  local before xbefore=0 after xafter=0
  before=$(cpu_ticks "$pid")
  [[ -n $xserver ]] && xbefore=$(cpu_ticks "$xserver")
  sleep "$idle_seconds"
  alive || fail "the program ended while idling"
  after=$(cpu_ticks "$pid")
  [[ -n $xserver ]] && xafter=$(cpu_ticks "$xserver")
  cpu=$(cpu_percent $((after - before)) "$idle_seconds")
  xcpu=$([[ -n $xserver ]] && cpu_percent $((xafter - xbefore)) "$idle_seconds" || echo '?')
}

# Screenshots the window until it rests, for at most $1 seconds; sets `reached_us` to the time of
# the first screenshot from which on only the resting pictures were seen, `rest_hashes` to them
# and `poll_ms` to the mean interval between screenshots.
await_rest() {
  local deadline=$((SECONDS + $1)) times=() hashes=() n i first
  while :; do
    alive || fail "the program ended while its window was watched"
    ((SECONDS < deadline)) || fail "the window did not come to rest within $1 s"
    times+=("$(now_us)")
    hashes+=("$(window_hash)")
    n=${#times[@]}
    ((times[n - 1] - times[0] >= rest_us)) || continue
    # The screenshots of the last rest_us, and the pictures among them.
    first=$((n - 1))
    while ((first > 0 && times[n - 1] - times[first - 1] <= rest_us)); do first=$((first - 1)); done
    local -A seen=()
    for ((i = first; i < n; i++)); do seen[${hashes[i]}]=1; done
    ((${#seen[@]} <= 2)) || continue
    while ((first > 0)) && [[ -n ${seen[${hashes[first - 1]}]:-} ]]; do first=$((first - 1)); done
    reached_us=${times[first]}
    rest_hashes=" ${!seen[*]} "
    poll_ms=$(((times[n - 1] - times[0]) / (n - 1) / 1000))
    return 0
  done
}

# A PulseAudio server of our own with one null sink, in a private runtime folder; sets
# `pulse_socket`, `pulse_pid` and `sound_env` (what points SDL at it). False when it did not start.
start_pulse() {
  command -v pulseaudio >/dev/null || return 1
  local dir="$work/pulse" i
  mkdir -p "$dir/runtime" "$dir/home"
  chmod 700 "$dir/runtime"
  pulse_socket="$dir/runtime/native"
  HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" PULSE_RUNTIME_PATH="$dir/runtime" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    -L "module-native-protocol-unix socket=$pulse_socket auth-anonymous=1" \
    -L "module-null-sink sink_name=tl2_bench" -L module-suspend-on-idle \
    >"$dir/server.txt" 2>&1 &
  pulse_pid=$!
  for i in $(seq 100); do
    [[ -S $pulse_socket ]] && break
    kill -0 "$pulse_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ ! -S $pulse_socket ]]; then
    echo "PulseAudio: did not start"
    sed 's/^/  server: /' "$dir/server.txt"
    stop_pulse
    return 1
  fi
  sound_env=(SDL_AUDIODRIVER=pulseaudio "PULSE_SERVER=unix:$pulse_socket"
    "XDG_RUNTIME_DIR=$dir/runtime" "PULSE_RUNTIME_PATH=$dir/runtime")
}
stop_pulse() {
  [[ -n $pulse_pid ]] || return 0
  kill "$pulse_pid" 2>/dev/null
  wait "$pulse_pid" 2>/dev/null
  pulse_pid=
}
# The state of the null sink (RUNNING, IDLE or SUSPENDED), or "-" without our server.
sink_state() {
  [[ -n $pulse_pid ]] || { echo -; return; }
  PULSE_SERVER="unix:$pulse_socket" pactl list short sinks 2>/dev/null |
    awk '$2 == "tl2_bench" { print $NF }'
}

# The magazine ends by Esc, with exit code 0.
await_exit() {
  await_end 30 Esc
  ((status == 0)) || fail "exit code $status"
}

seconds() { awk -v us="$1" 'BEGIN { printf "%.2f s", us / 1e6 }'; }
rows=()
row() { rows+=("$(printf '%-54s %9s %9s %10s %10s' "$@")"); }

# One later start of the magazine: $1 the label, $2 the "tl2.cfg" bytes in hex, then "reader" to
# idle on an article page as well, "off" to idle on the contents with the music switched off.
# `sound_env` says where the sound goes.
run_magazine() {
  local label=$1 config=$2 launch_us phase
  shift 2
  printf '%b' "$(sed 's/../\\x&/g' <<<"$config")" >"$magazine/tl2.cfg"
  # The pointer waits outside the window, so that nothing moves on the screens measured.
  xdotool mousemove 0 0
  launch_us=$(now_us)
  launch -C "$magazine" env "${sound_env[@]}" "$program"
  await_window 15 "$title"
  await_rest 30
  local contents=$rest_hashes
  echo "$label: window after $(seconds $((window_us - launch_us))), contents page 1 after" \
    "$(seconds $((reached_us - launch_us))) (screenshots every ${poll_ms} ms)"
  starts+=("$label: $(seconds $((reached_us - launch_us)))")
  measure_idle
  row "magazine, contents, $label" "$cpu" "$xcpu" "$(peak_mb "$pid")" "$(sink_state)"
  for phase in "$@"; do
    case $phase in
      reader)
        keys Down Up Return
        await_rest 15
        [[ $rest_hashes != "$contents" ]] || fail "Enter on item 2 showed no article"
        measure_idle
        row "magazine, article page, $label" "$cpu" "$xcpu" "$(peak_mb "$pid")" "$(sink_state)"
        keys Escape
        await_rest 15
        ;;
      off)
        keys F2
        await_rest 15
        measure_idle
        row "magazine, F2 (music off), $label" "$cpu" "$xcpu" "$(peak_mb "$pid")" "$(sink_state)"
        keys F2
        await_rest 15
        ;;
    esac
  done
  keys Escape
  await_exit
}

# DOSBox at its prompt: in the window, then with SDL's dummy drivers (no window to watch).
run_dosbox() {
  local home="$work/dosbox-home" launch_us
  mkdir -p "$home"
  launch_us=$(now_us)
  launch env HOME="$home" dosbox
  await_window 15 '^DOSBox'
  await_rest 30
  echo "DOSBox: window after $(seconds $((window_us - launch_us))), prompt after" \
    "$(seconds $((reached_us - launch_us))) (screenshots every ${poll_ms} ms)"
  starts+=("DOSBox to its prompt: $(seconds $((reached_us - launch_us)))")
  measure_idle
  row "DOSBox, prompt, window" "$cpu" "$xcpu" "$(peak_mb "$pid")" -
  kill "$pid"
  wait "$pid" 2>/dev/null
  launch env HOME="$home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy dosbox
  sleep 3
  alive || fail "DOSBox ended with the dummy drivers"
  measure_idle
  row "DOSBox, prompt, SDL dummy drivers" "$cpu" "-" "$(peak_mb "$pid")" -
  kill "$pid"
  wait "$pid" 2>/dev/null
  pid=
}

magazine="$work/magazine"
mkdir -p "$magazine"
"$kit" demo "$magazine" >/dev/null || fail "tl2kit demo failed"
starts=()

sound_env=(SDL_AUDIODRIVER=dummy)
run_magazine "music 10010 Hz" "$config_music" reader
run_magazine "no sound" "$config_silent"
if start_pulse; then
  server_before=$(cpu_ticks "$pulse_pid")
  run_magazine "music 10010 Hz, PulseAudio" "$config_music" off
  run_magazine "no sound, PulseAudio" "$config_silent"
  server_cpu=$(awk -v t="$(($(cpu_ticks "$pulse_pid") - server_before))" \
    -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", t / hz }')
  stop_pulse
else
  echo "PulseAudio: not installed"
fi
if command -v dosbox >/dev/null; then
  run_dosbox
else
  echo "DOSBox: not installed"
fi

echo
echo "Launch to the first screen at rest (a later start):"
printf '  %s\n' "${starts[@]}"
echo "Idle over ${idle_seconds} s, in % of one core; peak memory (VmHWM) so far in the run:"
printf '  %-54s %9s %9s %10s %10s\n' "" "program" "X server" "peak" "sink"
printf '  %s\n' "${rows[@]}"
[[ -z ${server_cpu:-} ]] || echo "PulseAudio's own processor time over its two runs: ${server_cpu} s"
