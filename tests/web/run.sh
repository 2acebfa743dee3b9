#!/usr/bin/env bash
# The magazine's page in a headless Chromium: serves SITE_DIR on a free loopback port and runs the
# cases of tests/web/*.test.mjs with node's own test runner.
#   run.sh SITE_DIR TL2KIT [CASE_FILE...]
# Exit status: 0 all passed, 1 a case failed or the set-up failed, 77 no site or no browser that runs.
# Installs what is missing: Chromium with apt-get when running as root, puppeteer-core with
# `npm ci` into tests/web/node_modules. TL2_CHROMIUM names another browser; TL2_WEB_SHOTS=DIR
# keeps the page's screen of each failed wait there.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
site=${1:?usage: run.sh SITE_DIR TL2KIT [CASE_FILE...]}
kit=${2:?usage: run.sh SITE_DIR TL2KIT [CASE_FILE...]}
shift 2
readonly kSkip=77

fail() {
  echo "web tests: $*" >&2
  exit 1
}

skip() {
  echo "web tests: skipped: $*" >&2
  exit "$kSkip"
}

[[ -f $site/index.html ]] || skip "no index.html in $site (make web builds the site)"
[[ -x $kit ]] || fail "$kit is not an executable"
site=$(realpath "$site") kit=$(realpath "$kit")
command -v node >/dev/null || skip "node is not installed"
command -v npm >/dev/null || skip "npm is not installed"

chromium=${TL2_CHROMIUM:-/usr/bin/chromium}
if [[ ! -x $chromium ]]; then
  if [[ $(id -u) == 0 ]] && command -v apt-get >/dev/null; then
    echo "web tests: installing chromium" >&2
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q chromium >&2 ||
      skip "chromium could not be installed"
  else
    skip "no browser at $chromium (apt-get install chromium)"
  fi
fi
# A browser that cannot show a blank page headless cannot run the cases.
probe_profile=$(mktemp -d)
timeout 60 "$chromium" --headless=new --no-sandbox --user-data-dir="$probe_profile" \
  --dump-dom about:blank >/dev/null 2>&1
probe_status=$?
rm -rf "$probe_profile"
((probe_status == 0)) || skip "$chromium does not run here (status $probe_status)"

# npm ci again only when the lock is newer than what it installed.
installed=$here/node_modules/.package-lock.json
if [[ ! -f $installed || $here/package-lock.json -nt $installed ]]; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error) >&2 || fail "npm ci failed"
fi

server_out=$(mktemp)
node "$here/../../web/serve.mjs" "$site" 0 >"$server_out" 2>&1 &
server=$!
cleanup() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -f "$server_out"
}
trap cleanup EXIT
url=
for _ in $(seq 100); do
  url=$(head -n 1 "$server_out")
  [[ $url == http* ]] && break
  kill -0 "$server" 2>/dev/null || fail "the server did not start: $(cat "$server_out")"
  sleep 0.05
done
[[ $url == http* ]] || fail "the server gave no address"

cases=("$@")
((${#cases[@]} > 0)) || cases=("$here"/*.test.mjs)
TL2_SITE_URL=$url TL2KIT=$kit TL2_CHROMIUM=$chromium \
  node --test --test-concurrency=4 "${cases[@]}"
status=$?
((status == 0)) || exit 1
