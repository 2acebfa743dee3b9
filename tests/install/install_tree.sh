#!/bin/bash
# The installed tree: `cmake --install` into a scratch DESTDIR holds exactly the files an install
# promises; the desktop entry, the AppStream metadata and the manual pages pass Debian's checks of
# them; and the installed programs answer: --help, --version, a missing magazine, DIR, and the
# reader's magazine folder filled with the installed demo on the first start.
#   install_tree.sh BUILD WORKDIR
set -u
build=$1
work=$2
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool not found"; exit 77; }
done

dest=$work/dest
DESTDIR=$dest cmake --install "$build" --prefix /usr >"$work/install.txt" 2>&1 ||
  fail "cmake --install: $(cat "$work/install.txt")"
root=$dest/usr
expected=(
  bin/tl2kit bin/tolivardo
  share/applications/hu.tolivardo.tolivardo.desktop
  share/doc/tolivardo/README.md share/doc/tolivardo/copyright
  share/icons/hicolor/128x128/apps/tolivardo.png share/icons/hicolor/16x16/apps/tolivardo.png
  share/icons/hicolor/256x256/apps/tolivardo.png share/icons/hicolor/32x32/apps/tolivardo.png
  share/icons/hicolor/48x48/apps/tolivardo.png share/icons/hicolor/64x64/apps/tolivardo.png
  share/man/man1/tl2kit.1 share/man/man6/tolivardo.6
  share/metainfo/hu.tolivardo.tolivardo.metainfo.xml
  'share/tolivardo/demo/tl#2.exe' 'share/tolivardo/demo/tl#2_1.mod'
  'share/tolivardo/demo/tl#2_2.mod'
)
found=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
want=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
[ "$found" = "$want" ] || fail "the installed files differ: $(diff <(echo "$want") <(echo "$found"))"

"$root/bin/tl2kit" verify "$root/share/tolivardo/demo/tl#2.exe" | head -1 | grep -qx ok ||
  fail "the installed demo does not verify"
for size in 16 32 48 64 128 256; do
  file "$root/share/icons/hicolor/${size}x$size/apps/tolivardo.png" |
    grep -q "PNG image data, $size x $size" || fail "the $size pixel icon is not $size x $size"
done
desktop-file-validate "$root/share/applications/hu.tolivardo.tolivardo.desktop" ||
  fail "desktop-file-validate"
grep -qx 'Exec=tolivardo --magazine-folder' "$root/share/applications/hu.tolivardo.tolivardo.desktop" ||
  fail "the menu entry does not start in the magazine folder"
appstreamcli validate --no-net "$root/share/metainfo/hu.tolivardo.tolivardo.metainfo.xml" \
  >"$work/appstream.txt" 2>&1 || fail "appstreamcli: $(cat "$work/appstream.txt")"
for page in man6/tolivardo.6 man1/tl2kit.1; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/share/man/$page" >"$work/man.txt" \
    2>"$work/man_warnings.txt" || fail "man -l $page"
  [ -s "$work/man_warnings.txt" ] && fail "man -l $page warns: $(cat "$work/man_warnings.txt")"
  grep -q "SYNOPSIS" "$work/man.txt" || fail "man -l $page shows no synopsis"
done

# The installed programs, without a display: the terminal.
program=$root/bin/tolivardo
headless() { env -u SDL_VIDEODRIVER DISPLAY= WAYLAND_DISPLAY= SDL_AUDIODRIVER=dummy "$@"; }
"$program" --version | grep -qx "tolivardo [0-9.]*" || fail "--version: $("$program" --version)"
"$program" --help | grep -q "Usage: tolivardo \[OPTIONS\] \[DIR\]" || fail "--help"
"$root/bin/tl2kit" --help >/dev/null || fail "tl2kit --help"

mkdir -p "$work/empty" "$work/elsewhere"
(cd "$work/elsewhere" && headless "$program" "$work/empty" </dev/null >/dev/null 2>"$work/missing.txt")
status=$?
((status == 2)) || fail "a folder without a magazine ended with $status, not 2"
grep -qF "tolivardo: no magazine in $work/empty:" "$work/missing.txt" &&
  grep -qF '"tl#2.exe" is missing.' "$work/missing.txt" &&
  grep -qF "tl2kit demo $work/empty" "$work/missing.txt" ||
  fail "the message of a missing magazine: $(cat "$work/missing.txt")"

# DIR: the magazine runs there, whatever the current folder. No sound, the offer declined.
cp -r "$root/share/tolivardo/demo" "$work/named"
(cd "$work/elsewhere" && printf 'p n' | headless timeout 30 "$program" "$work/named" \
  >"$work/named.txt" 2>&1) || fail "tolivardo DIR: $(cat "$work/named.txt")"
grep -qF "VGA not detected!" "$work/named.txt" || fail "tolivardo DIR did not start the magazine"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "tolivardo DIR wrote to the current folder"

# No magazine here: the reader's magazine folder under XDG_DATA_HOME, filled once from the demo.
for run in first second; do
  (cd "$work/empty" && printf 'p n' | XDG_DATA_HOME=$work/xdg headless timeout 30 "$program" \
    >"$work/$run.txt" 2>"$work/$run.err") || fail "the $run start in the magazine folder"
done
grep -qF "tolivardo: your magazine folder $work/xdg/tolivardo now holds a copy of the demo" \
  "$work/first.err" || fail "the first start did not say it copied the demo: $(cat "$work/first.err")"
grep -qF "now holds a copy" "$work/second.err" && fail "the second start copied the demo again"
grep -qF "VGA not detected!" "$work/second.txt" || fail "the magazine did not start in its folder"
for file in 'tl#2.exe' 'tl#2_1.mod' 'tl#2_2.mod'; do
  cmp -s "$root/share/tolivardo/demo/$file" "$work/xdg/tolivardo/$file" ||
    fail "$file of the magazine folder is not the installed demo's"
done
[ -z "$(ls -A "$work/empty")" ] || fail "the start in the magazine folder wrote to the current one"
echo "install tree: ok"
