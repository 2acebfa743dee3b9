#!/usr/bin/env bash
# `tl2kit export` of the demo as a reader meets it: the same bytes on a second run, HTML that
# tidy finds no error in, and pages that fit a 360-pixel phone screen in a headless Chromium.
#   export_site.sh TL2KIT WORKDIR [MAGAZINE_DIR]
# MAGAZINE_DIR: a magazine folder to export instead of a fresh demo. TL2_EXPORT_SHOTS=DIR keeps the
# phone's screenshots of the contents and an article page there. Exit 77 when tidy is missing.
set -u
kit=${1:?usage: export_site.sh TL2KIT WORKDIR [MAGAZINE_DIR]}
work=${2:?usage: export_site.sh TL2KIT WORKDIR [MAGAZINE_DIR]}
magazine=${3:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

command -v tidy >/dev/null || { echo "skipped: tidy is not installed" >&2; exit 77; }
rm -rf "$work" && mkdir -p "$work" || exit 1
if [[ -z $magazine ]]; then
  "$kit" demo "$work/demo" >/dev/null || fail "demo exited $?"
  magazine=$work/demo
fi

"$kit" export "$magazine/tl#2.exe" "$work/site" >"$work/export.txt" 2>&1 ||
  fail "export exited $?: $(cat "$work/export.txt")"
[[ ! -e $work/site/problems.txt ]] || fail "problems in the demo: $(cat "$work/site/problems.txt")"
"$kit" export "$magazine/tl#2.exe" "$work/again" >/dev/null 2>&1 || fail "second export failed"
diff -r "$work/site" "$work/again" >"$work/diff.txt" || fail "two exports differ: $(head -3 "$work/diff.txt")"

pages=0
for page in "$work"/site/*.html; do
  tidy -errors -quiet "$page" >/dev/null 2>"$work/tidy.txt"
  status=$?
  ((status < 2)) && [[ ! -s $work/tidy.txt ]] || fail "tidy on ${page##*/}: $(head -3 "$work/tidy.txt")"
  pages=$((pages + 1))
done
((pages == 148)) || fail "$pages pages, not the 130 articles, 14 pictures, contents, intro, music, interface"

chromium=${TL2_CHROMIUM:-/usr/bin/chromium}
if [[ ! -x $chromium ]] || ! command -v npm >/dev/null; then
  echo "export site: no Chromium or npm; the phone's width is not checked" >&2
  exit 0
fi
installed=$here/../web/node_modules/.package-lock.json
if [[ ! -f $installed || $here/../web/package-lock.json -nt $installed ]]; then
  (cd "$here/../web" && npm ci --no-audit --no-fund --loglevel=error) >&2 || fail "npm ci failed"
fi
shots=${TL2_EXPORT_SHOTS:-}
[[ -z $shots ]] || mkdir -p "$shots"
timeout 120 node "$here/export_phone.mjs" "$work/site" "$chromium" $shots || fail "phone width"
[ -c /dev/null ] || fail "/dev/null is no longer a device"
echo "export site: ok ($pages pages)"
