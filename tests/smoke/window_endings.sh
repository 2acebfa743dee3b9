#!/usr/bin/env bash
# The ways a run in a real window ends other than by Esc, under a virtual X server: the report of a
# folder without a magazine (shown as a run-time error's report is) stays readable on the text
# screen until a key, a click or the close button; SIGTERM,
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
readonly report='tolivardo: no magazine in'
# The report's first line on the 640x400 text screen: the "t" of "tolivardo" in its first cell
# (its stem at x 2 and 3 from row 3, its bar lit at row 5 from x 0 to 5) and the "l" of cell 2.
readonly report_shown=("2,3,$grey" "3,3,$grey" "1,3,$black" "0,5,$grey" "5,5,$grey"
  "6,5,$black" "19,4,$grey")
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
# The arguments go to the program.
start_program() {
  launch -m "$program" "$@"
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

# The folder named holds no magazine: the report says so on the text screen and waits.
for way in key click close; do
  enter_folder "report_$way" empty "$later_config"
  start_program .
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
