#!/usr/bin/env bash
# The ways a run in a real window ends other than by Esc, under a virtual X server: a run-time
# error report stays readable on the text screen until a key, a click or the close button; SIGTERM,
# SIGINT and SIGHUP on the contents screen save "tl2.cfg" as the close button does; a close or a
# signal during the setup or the intro leaves none of the intro's files behind.
#   window_endings.sh TOLIVARDO TL2KIT CLOSE_WINDOW
# TL2_E2E_SHOTS=DIR keeps the window's screenshots of each checked screen there.
set -u

program=${1:?usage: window_endings.sh TOLIVARDO TL2KIT CLOSE_WINDOW}
kit=${2:?usage: window_endings.sh TOLIVARDO TL2KIT CLOSE_WINDOW}
closer=${3:?usage: window_endings.sh TOLIVARDO TL2KIT CLOSE_WINDOW}
readonly title='TOLIVARDO #2'
# shellcheck source=tests/support/xvfb_harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb_harness.sh"
xvfb_require "$convert"
program=$(realpath "$program") kit=$(realpath "$kit") closer=$(realpath "$closer")
xvfb_enter "$program" "$kit" "$closer"
xvfb_setup

readonly grey=aaaaaa black=000000 red=aa0000
# A later start without sound, card 3, volume 0 and text level 63, which the start brings down to
# 48 (30 00): the "tl2.cfg" found after the run is the one the run saved.
readonly later_config='ff000000030000003f00'
readonly saved_config='ff000000030000003000'
readonly report='Runtime error 2 at LoadPageTable.'
# The report's first line on the 640x400 text screen: "R" in its first cell (rows 5 and 6 lit at
# x 1, 2, 5 and 6) and the closing "." in cell 32 (rows 10 and 11 at x 259 and 260).
readonly report_shown=("1,5,$grey" "2,5,$grey" "3,5,$black" "5,6,$grey" "259,10,$grey"
  "260,11,$grey" "1,40,$black")
# The headline of contents page 1.
readonly contents_shown=("41,132,$red" "46,132,$red" "44,133,$black")
# Down from the unplaced cursor frames item 3: (39, 152)-(320, 164).
readonly cursor_shown=("39,158,$red" "320,158,$red" "180,164,$red" "180,152,$red")

# A fresh folder for case $1, made the current folder: the demo magazine when $2 is "demo", and
# "tl2.cfg" from the hex digits $3 when given.
enter_folder() {
  local folder=$work/$1
  mkdir -p "$folder"
  if [[ $2 == demo ]]; then
    "$kit" demo "$folder" >/dev/null || fail "tl2kit demo failed"
  fi
  cd "$folder" || fail "no folder $folder"
  if [[ -n ${3:-} ]]; then
    printf "$(sed 's/../\\x&/g' <<<"$3")" >tl2.cfg || fail "tl2.cfg could not be written"
  fi
}

# With job control on, the program does not inherit the ignored SIGINT of a background job.
start_program() {
  launch -m "$program"
  await_window 15 "^${title}\$"
}

# Waits up to $2 seconds for the file $1 to appear in the current folder.
await_file() {
  local deadline=$((SECONDS + $2))
  until [[ -e $1 ]]; do
    alive || fail "the program ended before $1 was written"
    ((SECONDS < deadline)) || fail "$1 was not written within $2 s"
    sleep 0.1
  done
}

# The user ends the run: a key, a click, the close button or a signal (TERM, INT, HUP).
end_by() {
  case $1 in
    # The press alone ends the report, and on a busy machine the window can be gone before the
    # release is sent: whether the key arrived shows in how the program ends.
    key) xdotool key --window "$wid" space 2>/dev/null || true ;;
    click) click_at 320 240 ;;
    close) "$closer" "$wid" || fail "could not close the window" ;;
    *) kill -s "$1" "$pid" || fail "could not send SIG$1" ;;
  esac
}

# The content file is missing: the start stops at the page table, on the graphics screen.
for way in key click close; do
  enter_folder "report_$way" empty "$later_config"
  start_program
  await_screen "report before the $way" 20 640 400 "${report_shown[@]}"
  sleep 1
  alive || fail "the report did not wait for the $way"
  end_by "$way"
  await_end 20 "the $way on the report"
  ((status == 2)) || fail "the report ended by the $way with exit code $status, not 2"
  grep -qF "$report" "$work/output.txt" || fail "the report is not on stderr"
done

for signal in TERM INT HUP; do
  enter_folder "signal_$signal" demo "$later_config"
  start_program
  await_screen "contents before SIG$signal" 30 640 480 "${contents_shown[@]}"
  # The page is drawn a moment before the main loop starts, and a signal before that ends the run
  # at once without saving, as a close does: the cursor answering Down shows the loop runs.
  point_at 320 60
  keys Down
  await_screen "cursor before SIG$signal" 30 640 480 "${cursor_shown[@]}"
  end_by "$signal"
  await_end 20 "SIG$signal"
  ((status == 0)) || fail "SIG$signal ended the program with exit code $status"
  config=$(od -An -v -tx1 tl2.cfg | tr -d ' \n')
  [[ $config == "$saved_config" ]] || fail "after SIG$signal tl2.cfg is $config, not $saved_config"
done

# A first start with a Sound Blaster (h) writes "tl2.mod" before its mixing menu; 10010 Hz (b)
# starts the intro, which writes "tl2.fli".
for ending in setup:close intro:HUP intro:close setup:TERM; do
  stage=${ending%:*} way=${ending#*:}
  enter_folder "intro_${stage}_$way" demo
  start_program
  await_screen "setup before the $way" 20 640 400 3,5,$grey 3,8,$grey
  keys h
  await_file tl2.mod 10
  if [[ $stage == intro ]]; then
    keys b
    await_file tl2.fli 20
  fi
  end_by "$way"
  await_end 20 "the $way in the $stage"
  ((status == 0)) || fail "the $way in the $stage ended with exit code $status"
  for temporary in tl2.fli tl2.mod; do
    [[ -e $temporary ]] && fail "the $way in the $stage left the intro's $temporary behind"
  done
done
echo "PASS: the report held on screen, signals saved tl2.cfg, no intro files left"
