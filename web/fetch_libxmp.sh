#!/bin/sh
# Fetches Debian's source package of libxmp into DIR (default: build-web/libxmp) and unpacks it
# with Debian's patches applied, using apt's own configuration apart from the system's lists.
# Prints the unpacked source folder.
set -eu
dir=${1:-build-web/libxmp}
mkdir -p "$dir/lists/partial" "$dir/archives/partial"
dir=$(cd "$dir" && pwd)
src=$(find "$dir" -maxdepth 1 -type d -name 'libxmp-*' | head -n 1)
if [ -n "$src" ] && [ -f "$src/.unpacked" ]; then echo "$src"; exit 0; fi

sources="$dir/debian.sources"  # the name tells apt it is of the deb822 kind
sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$sources"
opts="-o Dir::Etc::SourceList=$sources -o Dir::Etc::SourceParts=/dev/null \
  -o Dir::State::Lists=$dir/lists -o Dir::Cache::Archives=$dir/archives"
# shellcheck disable=SC2086
apt-get $opts -qq update >&2
# shellcheck disable=SC2086
(cd "$dir" && apt-get $opts -qq source --download-only libxmp >&2)

orig=$(find "$dir" -maxdepth 1 -name 'libxmp_*.orig.tar.*' | head -n 1)
debian=$(find "$dir" -maxdepth 1 -name 'libxmp_*.debian.tar.*' | head -n 1)
[ -n "$orig" ] || { echo "libxmp's source package could not be fetched" >&2; exit 1; }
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
touch "$src/.unpacked"
echo "$src"
