#!/bin/bash
# The Debian package: built by CPack from the build, its dependencies worked out by
# dpkg-shlibdeps, installed with apt on this machine, started headless, removed, and nothing of
# it left behind. Runs only as root on a Debian machine without the package already installed.
#   install_package.sh BUILD WORKDIR
set -u
build=$1
work=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v dpkg >/dev/null && command -v apt-get >/dev/null || { echo "SKIP: no dpkg"; exit 77; }
[ "$(id -u)" = 0 ] || { echo "SKIP: installing a package needs root"; exit 77; }
dpkg-query -W -f='${Status}' tolivardo 2>/dev/null | grep -q "install ok installed" &&
  { echo "SKIP: tolivardo is installed on this machine already"; exit 77; }
rm -rf "$work" && mkdir -p "$work" || exit 1

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.txt" 2>&1) || fail "cpack: $(cat "$work/cpack.txt")"
deb=$(ls "$work"/out/tolivardo_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no package made: $(cat "$work/cpack.txt")"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libxmp libpng16 libzip; do
  grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
done
echo "package: $(basename "$deb"); Depends: $depends"

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/apt.txt" 2>&1 ||
  fail "apt-get install: $(cat "$work/apt.txt")"
installed=$(dpkg -L tolivardo)
trap 'DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq tolivardo >/dev/null 2>&1' EXIT
/usr/bin/tolivardo --version | grep -q "^tolivardo " || fail "the installed tolivardo --version"
mkdir -p "$work/empty"
(cd "$work/empty" && printf 'p n' | XDG_DATA_HOME=$work/xdg env -u SDL_VIDEODRIVER DISPLAY= \
  WAYLAND_DISPLAY= SDL_AUDIODRIVER=dummy timeout 30 /usr/bin/tolivardo >"$work/run.txt" 2>&1) ||
  fail "the installed magazine did not run: $(cat "$work/run.txt")"
grep -qF "VGA not detected!" "$work/run.txt" || fail "the installed magazine did not start"
cmp -s "/usr/share/tolivardo/demo/tl#2.exe" "$work/xdg/tolivardo/tl#2.exe" ||
  fail "the demo was not copied from /usr/share/tolivardo/demo"

DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq tolivardo >"$work/purge.txt" 2>&1 ||
  fail "apt-get purge: $(cat "$work/purge.txt")"
trap - EXIT
dpkg-query -W -f='${Status}' tolivardo 2>/dev/null | grep -q "install ok" &&
  fail "tolivardo is still installed"
while read -r path; do
  [ -f "$path" ] || [ -L "$path" ] || continue
  fail "$path is left behind"
done <<<"$installed"
[ -d /usr/share/tolivardo ] && fail "/usr/share/tolivardo is left behind"
echo "install package: ok"
