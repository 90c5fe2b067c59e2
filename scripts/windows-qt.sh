#!/usr/bin/env bash
# Builds Qt 5.15's base module for Windows from Debian's own Qt source
# package, cross-compiled with MinGW-w64, and prints where it is installed.
#
#   scripts/windows-qt.sh i686|x86_64
#
# i686 is the Qt that the 32-bit race card ships with; x86_64 is the one the
# tests and the practice race run against under Wine, since this kind of
# machine runs no 32-bit programs.
#
# The result is cached outside the work tree, once per machine, architecture
# and configuration, in $RACECARD_QT_CACHE (default ~/.cache/racecard-qt):
# later runs print the cached folder at once. A build is installed into a
# staging folder and only renamed into place once it is whole, so a build
# that was stopped half-way is never taken for a finished one.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

arch=${1:-}
case $arch in
i686 | x86_64) ;;
*)
    echo "usage: $0 i686|x86_64" >&2
    exit 2
    ;;
esac
triple=$arch-w64-mingw32

# Only what the race card and its tests use: Core, Gui, Widgets, Test, the
# windows platform plugin and the styles. The posix-thread MinGW is needed,
# since the win32-thread one has no std::mutex for QtTest and the practice
# library. Debian's source package leaves out the tablet header that the
# windows platform plugin would otherwise need.
config=(
    -opensource -confirm-license -release
    -xplatform win32-g++ -device-option "CROSS_COMPILE=$triple-"
    -nomake examples -nomake tests
    -no-opengl -no-direct2d -no-dbus -no-icu
    -qt-zlib -qt-libpng -no-libjpeg -no-gif -no-ico -qt-freetype -qt-pcre -qt-harfbuzz
    -no-sql-sqlite -no-sql-odbc -no-feature-sql
    -no-feature-tabletevent -no-feature-network -no-feature-printer -no-feature-xml
)

cache=${RACECARD_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/racecard-qt}
key=$(printf '%s\n' "$arch" "${config[@]}" | sha256sum | cut -c1-12)
prefix=$cache/qt5-$arch-$key

if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

ensure_packages dpkg-dev make perl python3 g++ "g++-mingw-w64-${arch//_/-}-posix" "binutils-mingw-w64-${arch//_/-}" >&2

mkdir -p "$cache"
# One build at a time per cache: a second caller waits, then finds it done.
exec 9>"$cache/.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

# apt-get source needs the source lists: add them beside the binary ones.
have_deb_src() {
    grep -rqsE '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/
}
if ! have_deb_src; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "apt has no deb-src lines; add them (as root) to fetch Qt's source" >&2
        exit 1
    fi
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            >/etc/apt/sources.list.d/racecard-deb-src.sources
    else
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >/etc/apt/sources.list.d/racecard-deb-src.list
    fi
    apt-get update -qq >&2
fi

start=$SECONDS
src=$cache/src
if [ ! -f "$src/.complete" ]; then
    rm -rf "$src"
    mkdir -p "$src"
    (cd "$src" && apt-get source -qq qtbase-opensource-src >&2)
    touch "$src/.complete"
fi
tree=$(find "$src" -mindepth 1 -maxdepth 1 -type d -name 'qtbase-opensource-src-*' | head -1)
[ -n "$tree" ] || {
    echo "no qtbase source tree in $src" >&2
    exit 1
}

# Cross-compile the MinGW way on the posix thread model: the plain triple's
# compilers are alternatives that may point at the win32 variant.
tools=$(mktemp -d)
trap 'rm -rf "$tools"' EXIT
for t in gcc g++; do
    ln -s "/usr/bin/$triple-$t-posix" "$tools/$triple-$t"
done
export PATH=$tools:$PATH

build=$cache/build-$arch-$key
stage=$cache/stage-$arch-$key
rm -rf "$build" "$stage"
mkdir -p "$build"
cd "$build"
echo "Configuring Qt for $triple in $build" >&2
"$tree/configure" -prefix "$prefix" "${config[@]}" >configure.log 2>&1 || {
    tail -40 configure.log >&2
    exit 1
}
echo "  configured in $((SECONDS - start)) s" >&2
made=$SECONDS
make -j"$(nproc)" >make.log 2>&1 || {
    grep -E 'error|Error' make.log | tail -20 >&2
    exit 1
}
echo "  built in $((SECONDS - made)) s" >&2
make install INSTALL_ROOT="$stage" >install.log 2>&1
touch "$stage$prefix/.complete"
mv "$stage$prefix" "$prefix"
cd /
rm -rf "$build" "$stage"
echo "  Qt for $triple ready in $((SECONDS - start)) s" >&2
echo "$prefix"
