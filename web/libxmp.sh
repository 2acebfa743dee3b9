#!/bin/sh
# Fetches Debian's source package of libxmp into DIR (default: build-web/libxmp), unpacks it with
# Debian's patches applied and builds its static library with emscripten. apt's lists for the
# source package are kept in DIR, apart from the system's. Prints the source folder, which then
# holds include/xmp.h and lib/libxmp.a.
set -eu
dir=${1:-build-web/libxmp}
mkdir -p "$dir/lists/partial" "$dir/archives/partial"
dir=$(cd "$dir" && pwd)
src=$(find "$dir" -maxdepth 1 -type d -name 'libxmp-*' | head -n 1)
if [ -n "$src" ] && [ -f "$src/lib/libxmp.a" ]; then echo "$src"; exit 0; fi

if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  sources="$dir/debian.sources"  # the name tells apt it is of the deb822 kind
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$sources"
else
  sources="$dir/sources.list"
  sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$sources"
fi
opts="-o Dir::Etc::SourceList=$sources -o Dir::Etc::SourceParts=/dev/null \
  -o Dir::State::Lists=$dir/lists -o Dir::Cache::Archives=$dir/archives"
# As root, apt would hand the download to a user that may not write here.
[ "$(id -u)" = 0 ] && opts="$opts -o APT::Sandbox::User=root"
# shellcheck disable=SC2086
apt-get $opts -qq update >&2
# shellcheck disable=SC2086
(cd "$dir" && apt-get $opts -qq source --download-only libxmp >&2)

orig=$(find "$dir" -maxdepth 1 -name 'libxmp_*.orig.tar.*' | head -n 1)
debian=$(find "$dir" -maxdepth 1 -name 'libxmp_*.debian.tar.*' | head -n 1)
[ -n "$orig" ] || { echo "libxmp's source package could not be fetched" >&2; exit 1; }
rm -rf "$dir"/libxmp-*/
tar -xf "$orig" -C "$dir"
src=$(find "$dir" -maxdepth 1 -type d -name 'libxmp-*' | head -n 1)
if [ -n "$debian" ]; then
  tar -xf "$debian" -C "$src"
  if [ -f "$src/debian/patches/series" ]; then
    grep -v '^#' "$src/debian/patches/series" | while read -r patch _; do
      [ -n "$patch" ] && patch -d "$src" -p1 -s <"$src/debian/patches/$patch"
    done
  fi
fi
(cd "$src" && emconfigure ./configure --host=wasm32 --disable-shared --enable-static CFLAGS=-O2 >&2 &&
  emmake make -j "$(nproc)" >&2)
[ -f "$src/lib/libxmp.a" ] || { echo "libxmp did not build" >&2; exit 1; }
echo "$src"
