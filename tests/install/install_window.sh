#!/usr/bin/env bash
# The installed program in a real window under a virtual X server, started as the menu entry
# does: from a folder without a magazine, with a fresh XDG data home. The reader's magazine folder
# is filled with the installed demo and the contents page comes up; Esc ends the run there. Then a
# folder without a magazine, named: its report shows in the window until a key.
#   install_window.sh BUILD
set -u

build=${1:?usage: install_window.sh BUILD}
readonly title='TOLIVARDO #2'
# A later start without sound, card 3: no setup, straight to the contents.
readonly later_config='ff000000030000003f00'
# shellcheck source=tests/support/xvfb_harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb_harness.sh"
xvfb_require "$convert"
build=$(realpath "$build")
xvfb_enter "$build"
xvfb_setup

readonly red=aa0000 black=000000 grey=aaaaaa
readonly contents_shown=("41,132,$red" "46,132,$red" "44,133,$black")
# "tolivardo: ..." on the 640x400 text screen: the "t" of its first cell.
readonly report_shown=("2,3,$grey" "3,3,$grey" "1,3,$black" "0,5,$grey" "6,5,$black")

DESTDIR=$work/dest cmake --install "$build" --prefix /usr >/dev/null 2>&1 || fail "cmake --install"
program=$work/dest/usr/bin/tolivardo
mkdir -p "$work/empty" "$work/xdg/tolivardo"
printf "$(sed 's/../\\x&/g' <<<"$later_config")" >"$work/xdg/tolivardo/tl2.cfg"

export XDG_DATA_HOME=$work/xdg
launch -m -C "$work/empty" "$program" --magazine-folder
await_window 15 "^${title}\$"
await_screen "contents" 30 640 480 "${contents_shown[@]}"
for file in 'tl#2.exe' 'tl#2_1.mod' 'tl#2_2.mod'; do
  cmp -s "$work/dest/usr/share/tolivardo/demo/$file" "$work/xdg/tolivardo/$file" ||
    fail "$file was not copied into the magazine folder"
done
grep -qF "now holds a copy of the demo magazine" "$work/output.txt" ||
  fail "the start did not say it copied the demo"
keys Escape
await_end 20 "Esc on the contents"
((status == 0)) || fail "Esc on the contents ended with exit code $status"
[[ -z $(ls -A "$work/empty") ]] || fail "the run wrote to the folder it was started in"

launch -m -C "$work/empty" "$program" "$work/empty"
await_window 15 "^${title}\$"
await_screen "report" 20 640 400 "${report_shown[@]}"
sleep 1
alive || fail "the report did not wait for a key"
xdotool key --window "$wid" space 2>/dev/null || true
await_end 20 "a key on the report"
((status == 2)) || fail "the report ended with exit code $status, not 2"
grep -qF "tolivardo: no magazine in $work/empty:" "$work/output.txt" ||
  fail "the report is not on stderr"
echo "PASS: the installed program filled its magazine folder and reached the contents"
