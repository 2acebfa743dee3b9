# Helpers of the window tests, sourced by them: where the magazine's screen pixels are in the
# window, screenshots, colour probes and input. The caller sets `convert` (ImageMagick's convert),
# `work` (a scratch folder holding the program's output.txt), `pid` (the program) and `wid` (its
# window), and calls measure_window once the window is there.
# shellcheck shell=bash

fail() {
  echo "FAIL: $*" >&2
  [[ -s $work/output.txt ]] && sed 's/^/  program: /' "$work/output.txt" >&2
  exit 1
}

alive() { kill -0 "$pid" 2>/dev/null; }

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
# the black around it (69% where two such edges meet).
shows_colour() {
  local r=$1 g=$2 b=$3 hex=$4 percent
  local want=($((16#${hex:0:2})) $((16#${hex:2:2})) $((16#${hex:4:2})))
  for percent in 100 90 80 70 60; do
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
