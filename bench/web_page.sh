#!/usr/bin/env bash
# The magazine's page in a headless Chromium: load time, download size, the intro's pace and the
# idle processor time, beside the window's figures of bench/window_idle.sh.
#   web_page.sh SITE_DIR
# TL2_IDLE_SECONDS=N measures the idle screen for N seconds (default 10).
set -u
site=${1:?usage: web_page.sh SITE_DIR}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
web=$here/../tests/web
[[ -f $site/index.html ]] || { echo "web_page.sh: no index.html in $site (make web)" >&2; exit 1; }
[[ -x ${TL2_CHROMIUM:-/usr/bin/chromium} ]] || { echo "web_page.sh: no chromium" >&2; exit 1; }
installed=$web/node_modules/.package-lock.json
if [[ ! -f $installed || $web/package-lock.json -nt $installed ]]; then
  (cd "$web" && npm ci --no-audit --no-fund --loglevel=error) >&2 || exit 1
fi
exec node "$here/web_page.mjs" "$(realpath "$site")"
