#!/bin/bash
# The magazine in a terminal with no display, its keys from a pipe: the setup without sound, the
# message's key wait and the offer, declined. Usage: pipe_tolivardo.sh TL2KIT TOLIVARDO
set -u
kit=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$kit" demo "$work" >/dev/null || exit 1
cd "$work" || exit 1
printf 'p n' | env -u SDL_VIDEODRIVER DISPLAY= WAYLAND_DISPLAY= timeout 30 "$program" >out.txt 2>err.txt
rc=$?
if [ "$rc" -ne 0 ]; then
  echo "tolivardo exited with $rc"; cat out.txt err.txt; exit 1
fi
for text in "TOLIVARDO #2  SETUP" "Nem kell zene? Na mindegy" "VGA not detected! Kitömörítsem"; do
  if ! grep -qF "$text" out.txt; then
    echo "the output lacks '$text':"; cat out.txt; exit 1
  fi
done
if [ -e tl2.mod ] || [ "$(ls | wc -l)" -ne 5 ]; then
  echo "unexpected files:"; ls; exit 1
fi
