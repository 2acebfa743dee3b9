#!/usr/bin/env bash
# The platform check program in a real window under a virtual X server: the graphics screen must
# show the red bar where the window's picture has it, the picture must be letterboxed black, and
# Enter must end the program with exit code 0.
#   window_smoke.sh PROGRAM
# TL2_SMOKE_CPU_SECONDS=N also reports the CPU the program takes idling on the graphics screen.
set -u

program=${1:?usage: window_smoke.sh PROGRAM}
readonly title='TOLIVARDO #2 platform check'
readonly convert=/usr/bin/convert

if [[ -z ${TL2_SMOKE_IN_XVFB:-} ]]; then
  for tool in xvfb-run xdotool xwd "$convert"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool not found"; exit 77; }
  done
  exec env TL2_SMOKE_IN_XVFB=1 xvfb-run -a -s '-screen 0 1024x768x24' bash "$0" "$@"
fi

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
pid=
cleanup() {
  if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [[ -s $work/output.txt ]] && sed 's/^/  program: /' "$work/output.txt" >&2
  exit 1
}

# The colour of the region of the picture around (X, Y) in 640×480 picture pixels, averaged,
# as "R G B" from 0 to 255. The window's picture is 4:3 and fills the 960×720 window.
picture_colour() {
  local px=$1 py=$2 size=12
  local sx=$((win_x + pic_x + px * pic_w / 640 - size / 2))
  local sy=$((win_y + pic_y + py * pic_h / 480 - size / 2))
  "$convert" "$work/shot.png" -crop "${size}x${size}+${sx}+${sy}" +repage -scale '1x1!' \
    -format '%[fx:round(255*r)] %[fx:round(255*g)] %[fx:round(255*b)]' info:
}

# Sets `mismatch` and returns 1 when the region does not show the colour.
expect_colour() {
  local what=$1 px=$2 py=$3 want=$4
  local got
  got=$(picture_colour "$px" "$py")
  read -r r g b <<<"$got"
  case $want in
    red) ((r > 200 && g < 40 && b < 40)) ;;
    black) ((r < 20 && g < 20 && b < 20)) ;;
  esac || { mismatch="$what at ($px, $py) should be $want, is rgb($got)"; return 1; }
}

# Inside the bar, away from its text and from where the pointer may stand; then outside it.
screen_is_right() {
  xwd -root -silent | "$convert" xwd:- "$work/shot.png" || fail "no screenshot"
  [[ -s $work/shot.png ]] || fail "empty screenshot"
  expect_colour "the bar's left part" 200 300 red &&
    expect_colour "the bar's right part" 500 350 red &&
    expect_colour "the bar's top left corner" 108 108 red &&
    expect_colour "the background" 40 440 black &&
    expect_colour "the background" 600 40 black
}

cd "$work" || exit 1
"$program" >"$work/output.txt" 2>&1 &
pid=$!

wid=$(timeout 15 xdotool search --sync --name "^${title}\$" | head -n 1)
[[ -n $wid ]] || fail "no window titled '$title' appeared"

# The greeting's pause and the fade-in of the graphics screen.
sleep 2
kill -0 "$pid" 2>/dev/null || fail "the program ended before the graphics screen"

eval "$(xdotool getwindowgeometry --shell "$wid" | sed 's/^/geo_/')"
win_x=$geo_X win_y=$geo_Y
# The picture: the largest 4:3 rectangle centred in the window.
if ((geo_WIDTH * 3 > geo_HEIGHT * 4)); then
  pic_h=$geo_HEIGHT pic_w=$((geo_HEIGHT * 4 / 3))
else
  pic_w=$geo_WIDTH pic_h=$((geo_WIDTH * 3 / 4))
fi
pic_x=$(((geo_WIDTH - pic_w) / 2)) pic_y=$(((geo_HEIGHT - pic_h) / 2))

# A slow machine (a sanitizer build, a loaded CI) may still be fading in: look again for a while.
mismatch= shown=
for _ in $(seq 30); do
  if screen_is_right; then shown=1; break; fi
  sleep 0.5
done
[[ -n $shown ]] || fail "$mismatch"

if [[ -n ${TL2_SMOKE_CPU_SECONDS:-} ]]; then
  ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
  before=$(ticks)
  sleep "$TL2_SMOKE_CPU_SECONDS"
  after=$(ticks)
  hz=$(getconf CLK_TCK)
  awk -v t=$((after - before)) -v hz="$hz" -v s="$TL2_SMOKE_CPU_SECONDS" \
    'BEGIN { printf "idle CPU: %.2f%% of a core over %d s\n", 100 * t / hz / s, s }'
fi

xdotool key --window "$wid" Return || fail "could not send Enter"

for _ in $(seq 200); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end within 20 s of Enter"
wait "$pid"
status=$?
pid=
((status == 0)) || fail "exit code $status"
echo "PASS: window shown, red bar in place, Enter ended the program with 0"
