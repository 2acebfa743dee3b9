# The harness of the scripts that run a program in a real window under a virtual X server (the
# window tests in tests/smoke and the window benchmarks in bench). Source it first thing; it sets
# `convert` (ImageMagick's convert, not a stand-in on PATH) and these functions:
#
#   xvfb_require TOOL...   exits 77 (a skip) unless Xvfb, xdotool, xwd and each TOOL are there
#   xvfb_enter "$@"        runs the calling script again with its arguments under an X server of
#                          its own (one 1024x768x24 screen on a display the server picks itself,
#                          so tests started at the same moment never share one); returns at once
#                          when inside
#   xvfb_setup             inside: SDL's X11 video and dummy sound, a scratch folder `work`, the X
#                          server's pid in `xserver`, and on exit a cleanup that kills the program
#                          (`pid`), runs the steps given to `on_cleanup CMD` and removes `work`
#   launch [-m] [-C DIR] CMD...
#                          starts CMD in the background, in DIR, its output in $work/output.txt, its
#                          pid in `pid`; -m with job control, so that it does not inherit the
#                          ignored SIGINT of a background job
#   await_window SECONDS REGEX
#                          waits for a window whose name matches; sets `wid`, `window_us` and the
#                          picture's place in it (measure_window); a program launched by `launch`
#                          that ends before its window appears is started once more
#   await_end SECONDS WHAT waits for the program to end after WHAT; its exit code in `status`
#   fail MESSAGE           ends the script with MESSAGE and the program's output; `alive`: the
#                          program runs; `now_us`: the wall clock in microseconds
#   keys KEY..., point_at X Y, click_at X Y
#                          keys, pointer moves and clicks at (X, Y) of the 640x480 screen
#   shoot                  a screenshot of the X screen into $work/shot.png; `window_hash`: an MD5
#                          of the window's pixels, to see whether it changed
#   colours_at W H X,Y..., screen_shows W H X,Y,RRGGBB..., await_screen WHAT SECONDS W H PROBE...
#                          the window's colours at pixels of a W x H screen, checked against
#                          probes (RRGGBB at 60% to 100% of its strength, or at the strengths
#                          in `colour_strengths`), and waited for
#   cpu_ticks PID, cpu_percent TICKS SECONDS, peak_mb PID
#                          processor time (user and system clock ticks) and peak memory
# shellcheck shell=bash
# The variables set here are the callers' to read.
# shellcheck disable=SC2034

readonly convert=/usr/bin/convert

xvfb_require() {
  local tool
  for tool in Xvfb xdotool xwd "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool not found"; exit 77; }
  done
}

# `xvfb-run -a` picks the first display without a lock file, and two scripts started together can
# pick the same one and then send their keys to each other's windows; -displayfd lets the server
# take a free display and tell which.
xvfb_enter() {
  [[ -n ${TL2_IN_XVFB:-} ]] && return 0
  local dir server display='' rc
  dir=$(mktemp -d)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" 2>"$dir/server.log" &
  server=$!
  trap 'kill "$server" 2>/dev/null; rm -rf "$dir"' EXIT
  trap 'exit 143' TERM
  trap 'exit 129' HUP
  for _ in $(seq 200); do
    read -r display <"$dir/display" && [[ -n $display ]] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
  done
  if [[ -z $display ]]; then
    echo "FAIL: the X server did not start" >&2
    cat "$dir/server.log" >&2
    exit 1
  fi
  TL2_IN_XVFB=1 TL2_XSERVER=$server DISPLAY=:$display bash "$0" "$@"
  rc=$?
  exit "$rc"
}

xvfb_setup() {
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
  work=$(mktemp -d)
  pid=
  launch_args=()
  cleanup_steps=()
  xserver=${TL2_XSERVER:-}
  trap xvfb_cleanup EXIT
}
on_cleanup() { cleanup_steps+=("$*"); }
xvfb_cleanup() {
  if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  local step
  for step in "${cleanup_steps[@]}"; do eval "$step"; done
  rm -rf "$work"
}

fail() {
  echo "FAIL: $*" >&2
  [[ -s $work/output.txt ]] && sed 's/^/  program: /' "$work/output.txt" >&2
  exit 1
}

alive() { kill -0 "$pid" 2>/dev/null; }
now_us() { echo "${EPOCHREALTIME/./}"; }

launch() {
  launch_args=("$@")
  local job_control='' dir=.
  while [[ $1 == -* ]]; do
    case $1 in
      -m) job_control=1 ;;
      -C) dir=$2 && shift ;;
    esac
    shift
  done
  [[ -n $job_control ]] && set -m
  (cd "$dir" && exec "$@") >"$work/output.txt" 2>&1 &
  pid=$!
  [[ -n $job_control ]] && set +m
  return 0
}

await_window() {
  local deadline=$((SECONDS + $1)) relaunched=''
  wid=
  while [[ -z $wid ]]; do
    if ! alive && [[ -z $relaunched && ${#launch_args[@]} -gt 0 ]]; then
      # On a loaded machine the program has now and then found no display it could open and run
      # in the terminal instead, as it should without one: once is chance, twice is a fault.
      echo "NOTE: the program ended before its window appeared; starting it again. Its output:" >&2
      sed 's/^/  program: /' "$work/output.txt" >&2
      wait "$pid"
      relaunched=1
      launch "${launch_args[@]}"
    fi
    alive || fail "the program ended before its window appeared"
    ((SECONDS < deadline)) || fail "no window named '$2' appeared"
    wid=$(xdotool search --name "$2" 2>/dev/null | head -n 1)
  done
  window_us=$(now_us)
  measure_window
}

await_end() {
  local deadline=$((SECONDS + $1))
  while alive; do
    ((SECONDS < deadline)) || fail "the program did not end within $1 s of $2"
    sleep 0.1
  done
  wait "$pid"
  status=$?
  pid=
  launch_args=()
}

# Window pixels of the picture's rectangle: the largest 4:3 rectangle centred in the window.
measure_window() {
  local key value width=0 height=0
  while IFS='=' read -r key value; do
    case $key in
      X) win_x=$value ;;
      Y) win_y=$value ;;
      WIDTH) width=$value ;;
      HEIGHT) height=$value ;;
    esac
  done < <(xdotool getwindowgeometry --shell "$wid")
  if ((width * 3 > height * 4)); then
    pic_h=$height pic_w=$((height * 4 / 3))
  else
    pic_w=$width pic_h=$((width * 3 / 4))
  fi
  pic_x=$(((width - pic_w) / 2)) pic_y=$(((height - pic_h) / 2))
  ((pic_w > 0 && pic_h > 0)) || fail "the window has no size"
}

# The window pixel at the centre of screen pixel (X, Y) of a W x H screen, relative to the window:
# of the window pixels over a screen pixel, the one that takes the most of its colour.
window_x() { echo $((pic_x + (2 * $1 + 1) * pic_w / (2 * $2))); }
window_y() { echo $((pic_y + (2 * $1 + 1) * pic_h / (2 * $2))); }

shoot() {
  xwd -root -silent | "$convert" xwd:- "$work/shot.png" 2>/dev/null && [[ -s $work/shot.png ]]
}
window_hash() { xwd -id "$wid" -silent 2>/dev/null | md5sum | cut -c1-32; }

# The colours of the window at screen pixels "X,Y ..." of a W x H screen, one "R G B" a line.
colours_at() {
  local w=$1 h=$2 spec='' point
  shift 2
  for point in "$@"; do
    local sx=$((win_x + $(window_x "${point%,*}" "$w")))
    local sy=$((win_y + $(window_y "${point#*,}" "$h")))
    spec+="%[fx:round(255*p{$sx,$sy}.r)] %[fx:round(255*p{$sx,$sy}.g)] %[fx:round(255*p{$sx,$sy}.b)]\n"
  done
  "$convert" "$work/shot.png" -format "$spec" info:
}

# True when R G B is within 24 of the colour RRGGBB in each component.
near() {
  local r=$1 g=$2 b=$3 hex=$4
  local want=($((16#${hex:0:2})) $((16#${hex:2:2})) $((16#${hex:4:2})))
  ((r - want[0] <= 24 && want[0] - r <= 24 && g - want[1] <= 24 && want[1] - g <= 24 &&
    b - want[2] <= 24 && want[2] - b <= 24))
}

# True when R G B shows the colour RRGGBB at 60% to 100% of its strength: the window stretches
# the picture smoothly by 1.5, so a line one pixel wide reaches about 83% of its colour against
# the black around it (69% where two such edges meet). A caller that checks the inside of areas
# only may narrow the strengths, as in `colour_strengths=100 await_screen ...`.
shows_colour() {
  local r=$1 g=$2 b=$3 hex=$4 percent
  local want=($((16#${hex:0:2})) $((16#${hex:2:2})) $((16#${hex:4:2})))
  for percent in ${colour_strengths:-100 90 80 70 60}; do
    near "$r" "$g" "$b" "$(printf '%02x%02x%02x' $((want[0] * percent / 100)) \
      $((want[1] * percent / 100)) $((want[2] * percent / 100)))" && return 0
  done
  return 1
}

# True when every probe "X,Y,RRGGBB" of a W x H screen shows its colour; otherwise `mismatch`
# tells the first that does not.
screen_shows() {
  local w=$1 h=$2 probe i=0 r g b
  shift 2
  local points=("${@%,*}") got
  mapfile -t got < <(colours_at "$w" "$h" "${points[@]}")
  for probe in "$@"; do
    read -r r g b <<<"${got[i]:-}"
    i=$((i + 1))
    if [[ -z ${b:-} ]] || ! shows_colour "$r" "$g" "$b" "${probe##*,}"; then
      mismatch="(${probe%,*}) should be #${probe##*,}, is rgb(${r:-?}, ${g:-?}, ${b:-?})"
      return 1
    fi
  done
}

# Waits up to SECONDS for the window to show every probe: screens fade in, slide and redraw in
# real time, and a slow machine takes longer. A screen drops clicks that come while it is still
# being drawn, so the last probe should be the last thing drawn; then a moment more.
await_screen() {
  local what=$1 seconds=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  mismatch='no screenshot'
  while :; do
    alive || fail "the program ended while waiting for $what"
    if shoot && screen_shows "$@"; then
      [[ -n ${TL2_E2E_SHOTS:-} ]] && cp "$work/shot.png" "$TL2_E2E_SHOTS/${what// /_}.png"
      sleep 0.5
      return 0
    fi
    ((SECONDS < deadline)) || break
    sleep 0.3
  done
  [[ -n ${TL2_E2E_SHOTS:-} && -s $work/shot.png ]] &&
    cp "$work/shot.png" "$TL2_E2E_SHOTS/FAILED_${what// /_}.png"
  fail "$what: $mismatch"
}

# Keys, clicks and pointer moves at (X, Y) of the 640x480 screen, sent to the window.
keys() { xdotool key --window "$wid" --delay 80 "$@" || fail "could not send $*"; }
point_at() {
  xdotool mousemove --window "$wid" "$(window_x "$1" 640)" "$(window_y "$2" 480)" ||
    fail "could not move the pointer to ($1, $2)"
}
click_at() {
  point_at "$1" "$2"
  xdotool sleep 0.2 click 1 || fail "could not click at ($1, $2)"
}

# User and system clock ticks of process $1 so far (the fields after the command name).
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
# TICKS over SECONDS as a share of one core.
cpu_percent() {
  awk -v t="$1" -v hz="$(getconf CLK_TCK)" -v s="$2" 'BEGIN { printf "%.2f%%", 100 * t / hz / s }'
}
peak_mb() { awk '/^VmHWM:/ { printf "%.1f MB", $2 / 1024 }' "/proc/$1/status"; }
