#!/bin/bash
# The magazine in a terminal with no display, its keys from a pipe. Each case leaves the folder as
# the demo made it: the setup without sound, the message's key wait and the offer, declined; and
# the setup with a Sound Blaster whose piped keys run out in the mixing menu, which takes the
# intro's module away again. Usage: pipe_tolivardo.sh TL2KIT TOLIVARDO
set -u
kit=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# pipe_case NAME KEYS TEXT...: the run in a fresh folder, the texts its output must hold.
pipe_case() {
  local name=$1 keys=$2 text
  shift 2
  local folder=$work/$name
  "$kit" demo "$folder" >/dev/null || exit 1
  cd "$folder" || exit 1
  printf '%s' "$keys" | env -u SDL_VIDEODRIVER DISPLAY= WAYLAND_DISPLAY= SDL_AUDIODRIVER=dummy \
    timeout 30 "$program" >out.txt 2>err.txt
  local rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "$name: tolivardo exited with $rc"; cat out.txt err.txt; exit 1
  fi
  for text in "$@"; do
    if ! grep -qF "$text" out.txt; then
      echo "$name: the output lacks '$text':"; cat out.txt; exit 1
    fi
  done
  if [ -e tl2.mod ] || [ "$(ls | wc -l)" -ne 5 ]; then
    echo "$name: unexpected files:"; ls; exit 1
  fi
}

pipe_case silent 'p n' "TOLIVARDO #2  SETUP" "Nem kell zene? Na mindegy" "VGA not detected! Kitömörítsem"
pipe_case card_input_ends 'h' "Ez nem speaker!" "Input startup mixing speed:"
