#!/usr/bin/env bash
# Builds the race card for 32-bit Windows (Qt 5.15, MinGW-w64 i686, Release)
# and packs it with everything it needs into racecard-win32.zip:
#
#   racecard-win32/
#     racecard.exe, the Qt and MinGW DLLs, platforms/, styles/
#     Practice.exe          the practice launcher (plain Win32, no Qt): starts
#                           racecard.exe with Practice\wadapi.dll named on its
#                           command line, in the Practice folder
#     README.txt            how to play beside the chat client
#     Practice/             the practice wadapi.dll and README.txt, kept apart
#                           from the card, which never finds it by itself; the
#                           practice meeting's own DazaRovu.ini goes here
#
# Then it checks the zip: no program or DLL holds an instruction newer than
# SSE2 (scripts/windows-package/check-instructions.sh), the programs and DLLs
# are of the right bitness, every import of each program, and of each DLL and
# Qt plugin it loads, resolves as Windows resolves it (the program's own
# folder, then Windows' own DLLs; the practice library, which the card loads
# from its own folder, from that folder), each program carries its manifest,
# and the practice DLL exports exactly the six names the race card asks for.
#
#   scripts/windows-package/windows-package.sh [OUTPUT_DIR]
#
# OUTPUT_DIR defaults to the work tree.
#
# RACECARD_PACKAGE_ARCH=x86_64 packs the 64-bit build the same way instead
# (racecard-win64.zip), so that the package itself, its practice launcher
# included, can be tried under Wine on a machine that runs no 32-bit code.
# RACECARD_PACKAGE_BUILD=DIR packs from a Release tree already configured for
# that architecture (scripts/wine/windows-wine.sh passes its own) instead of
# configuring build-win32 or build-win64.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/common.sh

out=$(realpath "${1:-.}")
arch=${RACECARD_PACKAGE_ARCH:-i686}
case $arch in
i686) bits=32 format=pei-i386 runtime=libgcc_s_dw2-1.dll ;;
x86_64) bits=64 format=pei-x86-64 runtime=libgcc_s_seh-1.dll ;;
*)
    echo "RACECARD_PACKAGE_ARCH must be i686 or x86_64" >&2
    exit 2
    ;;
esac
triple=$arch-w64-mingw32
name=racecard-win$bits
ensure_packages "$(windows_package_packages "$arch")"

qt=$(scripts/windows-package/windows-qt.sh $arch)
build=${RACECARD_PACKAGE_BUILD:-}
if [ -z "$build" ]; then
    build=build-win$bits
    cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-$arch.cmake -DCMAKE_PREFIX_PATH="$qt" \
        -DRACECARD_QT_MAJOR=5 -DRACECARD_BUILD_TESTS=OFF -DRACECARD_BUILD_BENCH=OFF >/dev/null
fi
cmake --build $build --parallel "$(nproc)" --target racecard wadapi practice_launcher

stage=$(mktemp -d)
trap 'rm -rf --one-file-system "$stage"' EXIT
pkg=$stage/$name
gcc_dir=$(dirname "$($triple-g++-posix -print-libgcc-file-name)")

# place_card DIR: the race card with everything Windows and Qt look for in
# the program's own folder: the Qt and MinGW DLLs, the platform plugin and
# the style.
place_card() {
    local dir=$1 lib
    mkdir -p "$dir/platforms" "$dir/styles"
    cp $build/bin/racecard.exe "$dir/"
    for lib in Qt5Core Qt5Gui Qt5Widgets; do
        cp "$qt/bin/$lib.dll" "$dir/"
    done
    cp "$qt/plugins/platforms/qwindows.dll" "$dir/platforms/"
    cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$dir/styles/"
    # The MinGW runtime the programs and Qt were built against.
    cp "$gcc_dir/$runtime" "$gcc_dir/libstdc++-6.dll" "/usr/$triple/lib/libwinpthread-1.dll" "$dir/"
}

place_card "$pkg"
# The practice meeting: the practice library in a folder of its own, which
# the card never searches, and the launcher that names it to the card.
mkdir -p "$pkg/Practice"
cp $build/bin/wadapi.dll "$pkg/Practice/"
cp $build/bin/Practice.exe "$pkg/"
cp packaging/windows/README.txt "$pkg/README.txt"
cp packaging/windows/Practice.txt "$pkg/Practice/README.txt"
# Players open these in Notepad.
for f in "$pkg/README.txt" "$pkg/Practice/README.txt"; do
    sed -i 's/\r*$/\r/' "$f"
done

binaries=$(find "$pkg" -iname '*.exe' -o -iname '*.dll' | sort)
# What players run must run on the oldest CPU we promise (SSE2, nothing
# newer): checked while the files still have the symbols that tell code
# from data. The 64-bit zip only serves the checks under Wine here.
if [ "$arch" = i686 ]; then
    mapfile -t shipped <<<"$binaries"
    scripts/windows-package/check-instructions.sh "$triple-objdump" "${shipped[@]}"
fi
# Debug symbols only make the download larger (libstdc++ alone is 20 MB).
while read -r bin; do
    $triple-strip --strip-unneeded "$bin"
done <<<"$binaries"

# --- checks --------------------------------------------------------------
# Each check reads objdump's output whole before looking at it, so that an
# objdump that fails stops the script instead of leaving nothing to check.
objdump=$triple-objdump
fail() {
    echo "package check: $*" >&2
    exit 1
}
# Windows' own DLLs, which every installation has.
system_dll() {
    case ${1,,} in
    kernel32.dll | user32.dll | gdi32.dll | advapi32.dll | shell32.dll | ole32.dll | oleaut32.dll | \
        comdlg32.dll | winmm.dll | ws2_32.dll | imm32.dll | uxtheme.dll | dwmapi.dll | version.dll | \
        netapi32.dll | userenv.dll | mpr.dll | wtsapi32.dll | shlwapi.dll | msvcrt.dll | setupapi.dll | \
        crypt32.dll | secur32.dll | iphlpapi.dll | dnsapi.dll | d3d9.dll | d3d11.dll | dxgi.dll | opengl32.dll | \
        api-ms-win-*.dll)
        return 0
        ;;
    esac
    return 1
}
# dll_imports FILE: the names of the DLLs FILE imports, one a line.
dll_imports() {
    local dump
    dump=$($objdump -p "$1") || fail "objdump cannot read ${1#"$pkg"/}"
    sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump"
}
# check_format FILE: a Windows program or DLL of the bitness we ship.
check_format() {
    local header format
    header=$($objdump -f "$1") || fail "objdump cannot read ${1#"$pkg"/}"
    format=$(sed -n 's/.*file format //p' <<<"$header")
    [ "$format" = "$wanted_format" ] || fail "${1#"$pkg"/} is ${format:-not a Windows file}, not a $bits-bit Windows file ($wanted_format)"
}
# beside DIR NAME: the file in DIR itself named NAME in any letter case.
beside() {
    local f base
    for f in "$1"/*; do
        base=${f##*/}
        [ "${base,,}" = "${2,,}" ] && [ -f "$f" ] && {
            echo "$f"
            return 0
        }
    done
    return 1
}
# check_program EXE [LIBRARY]: what a player's double-click on EXE loads,
# resolved as Windows resolves it: the program, the DLLs it imports, and,
# for the race card, the DLLs that Qt and the card load from the program's
# folder (the platform plugin, the style, wadapi.dll); each of their imports
# from the program's own folder or Windows itself, and no other folder of
# the zip. LIBRARY is a link library the card loads from its own folder,
# where its imports are looked for first.
check_program() {
    local exe=$1 dir bin dll lib imports queue seen
    dir=$(dirname "$exe")
    queue=("$exe")
    if [ "${exe##*/}" = racecard.exe ]; then
        [ -f "$dir/platforms/qwindows.dll" ] || fail "${exe#"$pkg"/} has no platforms/qwindows.dll beside it"
        queue+=("$dir"/platforms/*.dll "$dir"/styles/*.dll)
        [ -f "$dir/wadapi.dll" ] && queue+=("$dir/wadapi.dll")
    fi
    [ -n "${2:-}" ] && queue+=("$2")
    seen=" "
    for bin in "${queue[@]}"; do seen+="${bin,,} "; done
    while [ ${#queue[@]} -gt 0 ]; do
        bin=${queue[0]}
        queue=("${queue[@]:1}")
        checked+=("$bin")
        check_format "$bin"
        imports=$(dll_imports "$bin")
        while read -r dll; do
            [ -n "$dll" ] || continue
            system_dll "$dll" && continue
            lib=$( ([ "$bin" = "${2:-}" ] && beside "$(dirname "$bin")" "$dll") || beside "$dir" "$dll") ||
                fail "${bin#"$pkg"/} imports $dll, which is neither beside ${exe#"$pkg"/} nor part of Windows"
            case $seen in *" ${lib,,} "*) continue ;; esac
            seen+="${lib,,} "
            queue+=("$lib")
        done <<<"$imports"
    done
}
wanted_format=$format
checked=()
programs=$(find "$pkg" -iname '*.exe' | sort)
[ -n "$programs" ] || fail "the zip holds no program"
while read -r exe; do
    check_program "$exe"
done <<<"$programs"
# The practice launcher starts racecard.exe, which loads Practice\wadapi.dll.
check_program "$pkg/racecard.exe" "$pkg/Practice/wadapi.dll"
# Every program and DLL in the zip was reached from a program, so none went
# unchecked.
everything=$(find "$pkg" -iname '*.exe' -o -iname '*.dll' | sort)
reached=$(printf '%s\n' "${checked[@]}" | sort -u)
unreached=$(comm -23 <(echo "$everything") <(echo "$reached"))
[ -z "$unreached" ] || fail "no program loads ${unreached//$pkg\//}"
# Each program carries its manifest: run with the player's own rights.
while read -r exe; do
    grep -q 'requestedExecutionLevel level="asInvoker"' "$exe" || fail "${exe#"$pkg"/} carries no application manifest"
done <<<"$programs"
# The practice library must answer to exactly the names the loader asks for.
loader_source=$(cat src/link/LoadedLinkLibrary.cpp)
wanted=$(grep -o 'resolve("[A-Za-z]*")' <<<"$loader_source" | sed 's/resolve("\(.*\)")/\1/' | sort)
[ -n "$wanted" ] || fail "found no entry points in src/link/LoadedLinkLibrary.cpp"
dump=$($objdump -p "$pkg/Practice/wadapi.dll") || fail "objdump cannot read Practice/wadapi.dll"
exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" | sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort)
[ "$exports" = "$wanted" ] || fail "the practice wadapi.dll exports $(echo $exports), not $(echo $wanted)"
echo "Checked $(wc -l <<<"$programs") programs and $(wc -l <<<"$reached") programs and DLLs they load: all $bits-bit, every import beside its program or part of Windows."
echo "Practice wadapi.dll exports:" $exports

rm -f "$out/$name.zip"
(cd "$stage" && zip -qr -9 "$out/$name.zip" "$name")
echo "$out/$name.zip: $(du -k "$out/$name.zip" | cut -f1) kB"
