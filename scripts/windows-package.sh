#!/usr/bin/env bash
# Builds the race card for 32-bit Windows (Qt 5.15, MinGW-w64 i686, Release)
# and packs it with everything it needs into racecard-win32.zip:
#
#   racecard-win32/
#     racecard.exe, the Qt and MinGW DLLs, platforms/, styles/
#     README.txt            how to play beside the chat client
#     Practice/             the practice meeting, kept apart from the real
#                           link: its own racecard.exe, the practice
#                           wadapi.dll and a launcher that shows its chat
#
# Then it checks the zip: every import of every program, DLL and plugin in
# it is in the zip or a Windows system DLL, the programs are 32-bit, and the
# practice DLL exports exactly the six names the race card asks for.
#
#   scripts/windows-package.sh [OUTPUT_DIR]   # default: the work tree
#
# RACECARD_PACKAGE_ARCH=x86_64 packs the 64-bit build the same way instead
# (racecard-win64.zip), so that the package itself, its practice launcher
# included, can be tried under Wine on a machine that runs no 32-bit code.
set -euo pipefail
cd "$(dirname "$0")/.."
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
ensure_packages cmake ninja-build zip unzip "g++-mingw-w64-${arch//_/-}-posix" "binutils-mingw-w64-${arch//_/-}"

qt=$(scripts/windows-qt.sh $arch)
build=build-win$bits
cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-$arch.cmake -DCMAKE_PREFIX_PATH="$qt" \
    -DRACECARD_QT_MAJOR=5 -DRACECARD_BUILD_TESTS=OFF -DRACECARD_BUILD_BENCH=OFF >/dev/null
cmake --build $build --parallel "$(nproc)" --target racecard wadapi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
pkg=$stage/$name
mkdir -p "$pkg/platforms" "$pkg/styles" "$pkg/Practice"

cp $build/bin/racecard.exe "$pkg/"
for lib in Qt5Core Qt5Gui Qt5Widgets; do
    cp "$qt/bin/$lib.dll" "$pkg/"
done
cp "$qt/plugins/platforms/qwindows.dll" "$pkg/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$pkg/styles/"
# The MinGW runtime the programs and Qt were built against.
gcc_dir=$(dirname "$($triple-g++-posix -print-libgcc-file-name)")
cp "$gcc_dir/$runtime" "$gcc_dir/libstdc++-6.dll" "/usr/$triple/lib/libwinpthread-1.dll" "$pkg/"

# The practice meeting: a second copy of the program beside the practice
# library, so that the race card a player starts from the main folder only
# ever talks to the chat client's own wadapi.dll.
cp $build/bin/racecard.exe $build/bin/wadapi.dll "$pkg/Practice/"
cp packaging/windows/Practice.bat "$pkg/Practice/Play practice meeting.bat"
cp packaging/windows/README.txt "$pkg/README.txt"
cp packaging/windows/Practice.txt "$pkg/Practice/README.txt"
# Players open these in Notepad.
for f in "$pkg/README.txt" "$pkg/Practice/README.txt" "$pkg/Practice/Play practice meeting.bat"; do
    sed -i 's/\r*$/\r/' "$f"
done

# Debug symbols only make the download larger (libstdc++ alone is 20 MB).
find "$pkg" -iname '*.exe' -o -iname '*.dll' | while read -r bin; do
    $triple-strip --strip-unneeded "$bin"
done

# --- checks --------------------------------------------------------------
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
mapfile -t binaries < <(cd "$pkg" && find . -iname '*.exe' -o -iname '*.dll' | sed 's#^\./##' | sort)
shipped=$(printf '%s\n' "${binaries[@]}" | xargs -n1 basename | tr 'A-Z' 'a-z')
format_wanted=$format
for bin in "${binaries[@]}"; do
    format=$($objdump -f "$pkg/$bin" | sed -n 's/.*file format //p')
    [ "$format" = "$format_wanted" ] || fail "$bin is $format, not a $bits-bit Windows file ($format_wanted)"
    while read -r dll; do
        system_dll "$dll" && continue
        grep -qxF "${dll,,}" <<<"$shipped" || fail "$bin imports $dll, which is neither in the zip nor part of Windows"
    done < <($objdump -p "$pkg/$bin" | sed -n 's/^[[:space:]]*DLL Name: //p')
done
# The practice library must answer to exactly the names the loader asks for.
wanted=$(grep -o 'resolve("[A-Za-z]*")' src/link/LibraryLink.cpp | sed 's/resolve("\(.*\)")/\1/' | sort)
exports=$($objdump -p "$pkg/Practice/wadapi.dll" |
    sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort)
[ "$exports" = "$wanted" ] || fail "the practice wadapi.dll exports $(echo $exports), not $(echo $wanted)"
echo "Checked ${#binaries[@]} programs and DLLs: all $bits-bit, every import shipped or part of Windows."
echo "Practice wadapi.dll exports:" $exports

rm -f "$out/$name.zip"
(cd "$stage" && zip -qr -9 "$out/$name.zip" "$name")
echo "$out/$name.zip: $(du -k "$out/$name.zip" | cut -f1) kB"
