#!/bin/sh
# Builds the libraries the browser's build links, with emscripten, from Debian's source packages:
# libxmp for the program, zlib and libzip for the page's check of a reader's own content file.
# Each package is fetched with apt (its lists kept in DIR, apart from the system's), unpacked with
# Debian's patches applied, built and installed into DIR/prefix. Prints that prefix.
# Usage: web/deps.sh [DIR]   (default DIR: build-web/deps)
set -eu
dir=${1:-build-web/deps}
mkdir -p "$dir/lists/partial" "$dir/archives/partial" "$dir/prefix/include" "$dir/prefix/lib"
dir=$(cd "$dir" && pwd)
prefix="$dir/prefix"
jobs=$(nproc)

apt_options() {
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sources="$dir/debian.sources"  # the name tells apt it is of the deb822 kind
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$sources"
  else
    sources="$dir/sources.list"
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$sources"
  fi
  opts="-o Dir::Etc::SourceList=$sources -o Dir::Etc::SourceParts=/dev/null"
  opts="$opts -o Dir::State::Lists=$dir/lists -o Dir::Cache::Archives=$dir/archives"
  # As root, apt would hand the download to a user that may not write here.
  if [ "$(id -u)" = 0 ]; then opts="$opts -o APT::Sandbox::User=root"; fi
  echo "$opts"
}

updated=
# Fetches and unpacks source package $1 into $dir/src/$1 with Debian's patches; prints the folder.
source_of() {
  pkg=$1
  out="$dir/src/$pkg"
  if [ -f "$out/.unpacked" ]; then echo "$out"; return; fi
  opts=$(apt_options)
  if [ -z "$updated" ]; then
    # shellcheck disable=SC2086
    apt-get $opts -qq update >&2
    updated=1
  fi
  rm -rf "$dir/fetch-$pkg" "$out"
  mkdir -p "$dir/fetch-$pkg" "$dir/src"
  # shellcheck disable=SC2086
  # The newest version first; where its source cannot be had (a mirror without the security
  # archive's sources), the release's own.
  if ! (cd "$dir/fetch-$pkg" && apt-get $opts -qq source --download-only "$pkg" >&2); then
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    rm -rf "$dir/fetch-$pkg"
    mkdir -p "$dir/fetch-$pkg"
    # shellcheck disable=SC2086
    (cd "$dir/fetch-$pkg" && apt-get $opts -qq source --download-only "$pkg/$codename" >&2)
  fi
  orig=$(find "$dir/fetch-$pkg" -maxdepth 1 -name '*.orig.tar.*' ! -name '*.asc' | head -n 1)
  debian=$(find "$dir/fetch-$pkg" -maxdepth 1 -name '*.debian.tar.*' | head -n 1)
  [ -n "$orig" ] || { echo "The source package $pkg could not be fetched" >&2; exit 1; }
  mkdir -p "$out"
  tar -xf "$orig" -C "$out" --strip-components=1
  if [ -n "$debian" ]; then
    tar -xf "$debian" -C "$out"
    if [ -f "$out/debian/patches/series" ]; then
      grep -v '^#' "$out/debian/patches/series" | while read -r patch _; do
        if [ -n "$patch" ]; then patch -d "$out" -p1 -s <"$out/debian/patches/$patch" >&2; fi
      done
    fi
  fi
  touch "$out/.unpacked"
  echo "$out"
}

if [ ! -f "$prefix/lib/libxmp.a" ]; then
  src=$(source_of libxmp)
  (cd "$src" && emconfigure ./configure --host=wasm32 --disable-shared --enable-static \
    CFLAGS=-O2 >&2 && emmake make -j "$jobs" >&2)
  cp "$src/include/xmp.h" "$prefix/include/"
  cp "$src/lib/libxmp.a" "$prefix/lib/"
fi

if [ ! -f "$prefix/lib/libz.a" ]; then
  src=$(source_of zlib)
  (cd "$src" && CFLAGS=-O2 emconfigure ./configure --static --prefix="$prefix" >&2 &&
    emmake make -j "$jobs" libz.a >&2)
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
  cp "$src/libz.a" "$prefix/lib/"
fi

if [ ! -f "$prefix/lib/libzip.a" ]; then
  src=$(source_of libzip)
  # The type sizes are given: CMake's probe reads them wrongly from the toolchain's output.
  rm -rf "$src/build-web"
  emcmake cmake -S "$src" -B "$src/build-web" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_TOOLS=OFF \
    -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF -DENABLE_BZIP2=OFF \
    -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF \
    -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8 -DHAVE_SIZEOF_SIZE_T=TRUE -DSIZEOF_SIZE_T=4 >&2
  cmake --build "$src/build-web" -j "$jobs" >&2
  cmake --install "$src/build-web" >&2
fi

for lib in libxmp.a libz.a libzip.a; do
  [ -f "$prefix/lib/$lib" ] || { echo "$lib did not build" >&2; exit 1; }
done
echo "$prefix"
