#!/usr/bin/env bash
# The time of `tl2kit export` of the demo against ffmpeg doing part of the same work alone: the
# four modules rendered and encoded as Ogg Vorbis at 44,100 Hz and the intro as a GIF, one ffmpeg
# process after another, in the same run on the same machine. Each is timed by the wall clock over
# TL2_BENCH_RUNS runs (default 3); the fastest and slowest run are printed.
#   export.sh TL2KIT [MAGAZINE_DIR]
# Exit 77 when ffmpeg is missing or cannot read the modules.
set -u
kit=${1:?usage: export.sh TL2KIT [MAGAZINE_DIR]}
magazine=${2:-}
runs=${TL2_BENCH_RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

command -v ffmpeg >/dev/null || { echo "export bench: ffmpeg is not installed" >&2; exit 77; }
if [[ -z $magazine ]]; then
  "$kit" demo "$work/demo" >/dev/null || { echo "export bench: demo failed" >&2; exit 1; }
  magazine=$work/demo
fi

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Runs "$@" $runs times; sets `fastest` and `slowest` in ms.
time_runs() {
  fastest='' slowest=0
  for ((i = 0; i < runs; i++)); do
    local start end
    start=$(now_ms)
    "$@" || return 1
    end=$(now_ms)
    local took=$((end - start))
    [[ -z $fastest || $took -lt $fastest ]] && fastest=$took
    ((took > slowest)) && slowest=$took
  done
}

export_once() {
  rm -rf "$work/site" && "$kit" export "$magazine/tl#2.exe" "$work/site" >/dev/null
}

ffmpeg_part() {
  local mod
  for mod in "$work"/modules/*.mod; do
    ffmpeg -nostdin -v error -i "$mod" -ar 44100 -ac 2 -c:a libvorbis -y "${mod%.mod}.ogg" || return 1
  done
  ffmpeg -nostdin -v error -i "$work/modules/tl2.fli" -y "$work/modules/intro.gif"
}

export_once || { echo "export bench: the export failed" >&2; exit 1; }
mkdir -p "$work/modules"
cp "$work"/site/audio/*.mod "$work/site/intro/tl2.fli" "$work/modules/"
ffmpeg_part 2>/dev/null || { echo "export bench: ffmpeg cannot read the modules here" >&2; exit 77; }

time_runs export_once
export_fast=$fastest export_slow=$slowest
time_runs ffmpeg_part
ffmpeg_fast=$fastest ffmpeg_slow=$slowest
files=$(find "$work/site" -type f | wc -l)
size=$(du -sk "$work/site" | cut -f1)

echo "| | ms (fastest–slowest of $runs) |"
echo "|---|---|"
echo "| \`tl2kit export\` of the demo: $files files, $size KB | $export_fast–$export_slow |"
echo "| ffmpeg: the four modules to Ogg Vorbis and the intro to a GIF | $ffmpeg_fast–$ffmpeg_slow |"
