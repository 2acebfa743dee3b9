#!/usr/bin/env bash
# The whole magazine in a real window under a virtual X server, driven by xdotool: a first start
# (Sound Blaster, 10010 Hz, the intro, card c), an article read forwards and back, a 640x480 and
# a 320x200 picture, the volume lowered from 195 to 150 in the options panel, and Esc. The window's
# pixels are checked at the places the magazine fixes, then the exit code and "tl2.cfg".
#   window_magazine.sh TOLIVARDO TL2KIT
# TL2_E2E_SHOTS=DIR keeps the window's screenshots of each checked screen there.
set -u

program=${1:?usage: window_magazine.sh TOLIVARDO TL2KIT}
kit=${2:?usage: window_magazine.sh TOLIVARDO TL2KIT}
readonly title='TOLIVARDO #2'
# Sound Blaster (07 00), 10010 Hz (1a 27), card c (02 00), volume 150 (96 00), text level 20.
readonly expected_config='07001a27020096001400'
# shellcheck source=tests/support/xvfb_harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb_harness.sh"
xvfb_require "$convert"
program=$(realpath "$program") kit=$(realpath "$kit")
xvfb_enter "$program" "$kit"
xvfb_setup

readonly red=aa0000 black=000000 text=51798e
# Text in the last line that a contents page draws, the bottom of its right column.
readonly last_line="540,395,$text"
# The article header: "/" in the accent colour from (516, 120); the page number from (524, 120),
# where (527, 122) is lit in "1" only and (529, 121) in "2" only. Item 2's second page carries a
# picture whose blue shows at (358, 259), a row between text lines.
readonly page_one=("521,120,$red" "522,120,$red" "520,120,$black" "527,122,$text"
  "529,121,$black" "358,259,$black")
readonly page_two=("521,120,$red" "522,120,$red" "529,121,$text" "527,122,$black" "358,259,001049")

mkdir -p "$work/magazine"
"$kit" demo "$work/magazine" >/dev/null || fail "tl2kit demo failed"
cd "$work/magazine" || exit 1
start=$SECONDS
launch "$program"
await_window 15 "^${title}\$"

# The text-mode setup under its line of "=" (rows 5 and 8 of the first text line): Sound Blaster,
# then the mixing rate 10010 Hz.
await_screen "setup" 20 640 400 3,5,aaaaaa 3,8,aaaaaa
keys h
sleep 0.5
keys b

# The intro (about 20 s), then the card screen with its red frame, two pixels wide from (90, 152).
await_screen "card screen" 60 640 480 300,152,$red 300,153,$red 90,300,$red 93,300,$black
keys c

# Contents page 1: the headline in colour 4 from (40, 130); the first "=" has rows 132 and 135
# lit from x 41 to 46, and nothing between or beside them. No rectangle is shown yet.
await_screen "contents" 20 640 480 41,132,$red 46,132,$red 44,135,$red 44,133,$black \
  40,132,$black 47,135,$black 39,158,$black
# Away from the list, so that the pointer's moves do not take the keyboard rectangle off.
point_at 320 60
sleep 0.3

# Down puts the cursor on item 2, then moves it to item 3: its frame (39, 152)-(320, 164), the
# line shared with item 2's frame left lit and item 2's top taken off.
keys Down
await_screen "cursor on item 3" 10 640 480 39,158,$red 320,158,$red 180,164,$red \
  180,152,$red 180,140,$black 39,146,$black

# Back up to item 2 and into it by Enter; Right and Left turn its pages.
keys Up Return
await_screen "article page 1" 10 640 480 "${page_one[@]}"
keys Right
await_screen "article page 2" 10 640 480 "${page_two[@]}"
keys Left
await_screen "article page 1 again" 10 640 480 "${page_one[@]}"

# Esc returns to the contents with the rectangle back on item 2, as it was opened by a key.
keys Escape
await_screen "contents after the article" 10 640 480 39,146,$red 180,140,$red 180,152,$red \
  41,132,$red

# The options panel: the volume knob's red line moves from row 159 to row 174 as the volume goes
# from 195 to 150 in fifteen steps of 3.
keys F1
await_screen "options panel" 10 640 480 224,159,$red 224,174,$black
keys minus minus minus minus minus minus minus minus minus minus minus minus minus minus minus
await_screen "volume 150" 10 640 480 224,174,$red 224,159,$black
keys F1
await_screen "contents after the panel" 10 640 480 41,132,$red 224,174,$black "$last_line"

# Item 13, a 640x480 picture on the card's screen; any key ends it.
click_at 60 279
await_screen "picture 640x480" 20 640 480 430,150,ffe796 300,10,141c59 100,470,1c1c51
keys space
await_screen "contents after the big picture" 20 640 480 41,132,$red 39,278,$red

# Item 49 on contents page 2, a 320x200 picture stretched to the window; a click ends it.
keys Next
await_screen "contents page 2" 10 640 480 41,132,$text "$last_line"
click_at 60 159
await_screen "picture 320x200" 20 320 200 100,50,1c6df7 210,100,$black
click_at 60 159
await_screen "contents page 2 again" 20 640 480 41,132,$text 39,158,$red

keys Escape
await_end 30 Esc
((status == 0)) || fail "exit code $status"

[[ -f tl2.cfg ]] || fail "no tl2.cfg was written"
config=$(od -An -v -tx1 tl2.cfg | tr -d ' \n')
[[ $config == "$expected_config" ]] || fail "tl2.cfg is $config, should be $expected_config"
for temporary in tl2.fli tl2.mod; do
  [[ -e $temporary ]] && fail "the intro's $temporary was left behind"
done
echo "PASS: the magazine end to end in a window in $((SECONDS - start)) s"
