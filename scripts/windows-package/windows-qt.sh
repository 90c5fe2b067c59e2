#!/usr/bin/env bash
# Builds Qt 5.15's base module for Windows from Debian's own Qt source
# package, cross-compiled with MinGW-w64, and prints where it is installed.
#
#   scripts/windows-package/windows-qt.sh i686|x86_64
#
# i686 is the Qt that the 32-bit race card ships with; x86_64 is the one the
# tests and the practice race run against under Wine, since this kind of
# machine runs no 32-bit programs.
#
# The result is cached outside the work tree, once per machine, architecture
# and recipe (this script, its comments aside, with the exact Qt source and
# cross-compiler), in $RACECARD_QT_CACHE (default ~/.cache/racecard-qt):
# later runs print the cached folder at once. A build is installed into a
# staging folder and only renamed into place once it is whole, so a build
# that was stopped half-way is never taken for a finished one.
set -euo pipefail
self=$(realpath "$0")
cd "$(dirname "$0")/../.."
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

# The configure options, all in one place. Only what the race card and its
# tests use is built: Core, Gui, Widgets, Test (the zip leaves it out), the
# platform plugins (windows and minimal; offscreen too where FreeType is
# built, in the x86_64 Qt only) and the styles. Every module, library and
# feature below is left out because no program of ours touches it, and each
# one left out shortens both builds.
config=(
    -opensource -confirm-license -release
    -xplatform win32-g++ -device-option "CROSS_COMPILE=$triple-"
    -nomake examples -nomake tests
    # Modules and libraries: no OpenGL, D-Bus, ICU, SQL, network, XML,
    # printing or concurrency; no JPEG, GIF or ICO readers (the card draws
    # its pictures); the bundled zlib, PNG and PCRE2 (QRegularExpression).
    -no-opengl -no-direct2d -no-dbus -no-icu
    -qt-zlib -qt-libpng -no-libjpeg -no-gif -no-ico -qt-pcre
    -no-sql-sqlite -no-sql-odbc -no-feature-sql
    -no-feature-network -no-feature-printer -no-feature-xml -no-feature-concurrent
    # Debian's source package leaves out the tablet header that the windows
    # platform plugin would otherwise need.
    -no-feature-tabletevent
    # Complex-script shaping: the card shows Western text only, which Qt's
    # own basic shaper handles; HarfBuzz-NG is a large part of the Gui build.
    -no-harfbuzz
    # Core and Gui features no program of ours uses.
    -no-feature-statemachine -no-feature-pdf -no-feature-picture -no-feature-movie
    -no-feature-textodfwriter -no-feature-textmarkdownreader -no-feature-textmarkdownwriter
    -no-feature-systemtrayicon
    # Widgets the card never shows: it uses labels, buttons, line edits, a
    # combo box, a list, a plain text box, a check box, message boxes and a
    # progress dialog, with the platform's own style (no style sheets). The
    # input dialog and the table view stay: the Windows Vista style plugin
    # will not build without them.
    -no-feature-graphicsview -no-feature-graphicseffect -no-feature-mdiarea -no-feature-dockwidget
    -no-feature-calendarwidget -no-feature-datetimeedit -no-feature-lcdnumber -no-feature-dial
    -no-feature-wizard -no-feature-colordialog -no-feature-fontdialog -no-feature-filedialog
    -no-feature-fscompleter -no-feature-dirmodel -no-feature-filesystemmodel -no-feature-columnview
    -no-feature-tablewidget -no-feature-treewidget
    -no-feature-undocommand -no-feature-undostack -no-feature-undogroup -no-feature-undoview
    -no-feature-keysequenceedit -no-feature-datawidgetmapper -no-feature-splashscreen
    -no-feature-commandlinkbutton -no-feature-fontcombobox -no-feature-toolbox
    -no-feature-errormessage -no-feature-syntaxhighlighter
    -no-feature-style-stylesheet
)
# Flags added to every compile of Qt for the target, after Qt's own.
extra_flags=
case $arch in
i686)
    # The Qt that players get: small, since it is downloaded, and no FreeType,
    # which only the offscreen platform uses. Qt Test is built as well, so
    # that the tests can be built for 32 bits; the zip leaves it out.
    #
    # No code for instruction sets above SSE2, which every PC that runs
    # Windows 7 has: Qt would pick those paths only after asking the CPU,
    # but GCC may keep one copy of an inline helper compiled for a newer CPU
    # and call it from everywhere (a BMI2 shrx in Qt5Gui.dll killed the card
    # on pre-2013 PCs). The package script checks the shipped files for
    # such instructions.
    config+=(-optimize-size -no-freetype
        -no-sse3 -no-ssse3 -no-sse4.1 -no-sse4.2 -no-avx -no-avx2 -no-avx512)
    ;;
x86_64)
    # Only the tests and the Wine checks run on this one: FreeType for the
    # offscreen platform they draw on, and no optimisation, which halves
    # the build.
    config+=(-qt-freetype)
    extra_flags=-O0
    ;;
esac

ensure_packages "$(windows_qt_packages "$arch")" >&2

cache=${RACECARD_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/racecard-qt}
mkdir -p "$cache"
# The two architectures may build at once: what they share, the source
# lists and the fetched source, is set up by one at a time.
exec 8>"$cache/.lock-source"
flock -w 900 8 || {
    echo "another Qt build held $cache/.lock-source for over 900 s" >&2
    exit 1
}

ensure_deb_src >&2

# What the build depends on besides the options: the exact Qt source and the
# exact cross-compiler. A newer Debian Qt or MinGW makes a new build rather
# than silently keeping the old one.
qt_version=$(apt-cache showsrc --only-source qtbase-opensource-src | sed -n 's/^Version: //p' | sort -V | tail -1)
[ -n "$qt_version" ] || {
    echo "apt knows no source package qtbase-opensource-src" >&2
    exit 1
}
compiler=$("$triple-g++-posix" -dumpfullversion)
packages=$(dpkg-query -W -f='${Package} ${Version}\n' "g++-mingw-w64-${arch//_/-}-posix" \
    "binutils-mingw-w64-${arch//_/-}" mingw-w64-common)
# The compilers Qt is built with: the MinGW way on the posix thread model
# (the plain triple's compilers are alternatives that may point at the
# win32 variant), the extra flags last so that they win over Qt's own.
# Qt's release link strips its DLLs (-Wl,-s); they keep their symbols here
# so that the package's instruction check can tell code from the data that
# MinGW's linker puts in the code section, and the package strips them.
wrapper() {
    printf '#!/bin/sh\nfor a; do shift; [ "$a" = -Wl,-s ] || set -- "$@" "$a"; done\n'
    printf 'exec /usr/bin/%s-%s-posix "$@" %s\n' "$triple" "$1" "$extra_flags"
}
recipe=$(grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*$' "$self")
key=$(printf '%s\n' "$arch" "$qt_version" "$compiler" "$packages" "$recipe" | sha256sum | cut -c1-12)
prefix=$cache/qt5-$arch-$key

if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi
exec 8>&-

# One build at a time per architecture: a second caller waits, then finds it
# done; a wait longer than any build means the holder hangs, and fails. The
# two architectures build side by side, and share only the fetched source,
# which has a lock of its own.
exec 9>"$cache/.lock-$arch"
flock -w 3600 9 || {
    echo "another Qt build held $cache/.lock-$arch for over 3600 s" >&2
    exit 1
}
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi
echo "Building Qt $qt_version for $triple with g++ $compiler" >&2

start=$SECONDS
src=$cache/src-$qt_version
exec 8>"$cache/.lock-source"
flock -w 900 8 || {
    echo "another Qt build held $cache/.lock-source for over 900 s" >&2
    exit 1
}
if [ ! -f "$src/.complete" ]; then
    rm -rf --one-file-system "$src"
    mkdir -p "$src"
    (cd "$src" && apt-get source -o Acquire::Retries=5 -qq "qtbase-opensource-src=$qt_version" >&2)
    touch "$src/.complete"
fi
exec 8>&-
tree=$(find "$src" -mindepth 1 -maxdepth 1 -type d -name 'qtbase-opensource-src-*' | head -1)
[ -n "$tree" ] || {
    echo "no qtbase source tree in $src" >&2
    exit 1
}

tools=$(mktemp -d)
trap 'rm -rf --one-file-system "$tools"' EXIT
for t in gcc g++; do
    wrapper $t >"$tools/$triple-$t"
    chmod +x "$tools/$triple-$t"
done
export PATH=$tools:$PATH

build=$cache/build-$arch-$key
stage=$cache/stage-$arch-$key
rm -rf --one-file-system "$build" "$stage"
mkdir -p "$build"
cd "$build"
echo "Configuring Qt for $triple in $build" >&2
# Each phase says its time and the processor time it took, which, unlike
# its time, does not depend on what else the machine was doing.
TIMEFORMAT="  %0R s, %0U s user and %0S s system processor time"
# Configure builds qmake first: let that use every core too.
time {
    echo "  configure:"
    MAKEFLAGS=-j$(nproc) "$tree/configure" -prefix "$prefix" "${config[@]}" >configure.log 2>&1 || {
        tail -40 configure.log >&2
        exit 1
    }
} >&2
time {
    echo "  make:"
    make -j"$(nproc)" >make.log 2>&1 || {
        grep -E 'error|Error' make.log | tail -20 >&2
        exit 1
    }
} >&2
make install INSTALL_ROOT="$stage" >install.log 2>&1
touch "$stage$prefix/.complete"
mv "$stage$prefix" "$prefix"
cd /
rm -rf --one-file-system "$build" "$stage"
echo "  Qt for $triple ready in $((SECONDS - start)) s" >&2
echo "$prefix"
