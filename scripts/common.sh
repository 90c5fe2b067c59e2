# shellcheck shell=bash
# Shared set-up for run.sh, test.sh and CI: installs what a fresh Debian
# machine lacks, then configures and builds. Sourced, not run.

# The Qt cache and Wine live under the home folder, which a bare CI
# environment may not name.
export HOME=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}

# Qt 6 unless RACECARD_QT_MAJOR=5 asks for the Qt 5.15 build.
RACECARD_QT_MAJOR=${RACECARD_QT_MAJOR:-6}

missing_packages() {
    local pkg
    # shellcheck disable=SC2046
    for pkg in $(printf '%s\n' "$@" | sort -u); do
        dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q '^install ok installed$' || printf '%s ' "$pkg"
    done
}

# ensure_packages PKG...: installs the missing ones as root; otherwise says
# what to run and stops.
ensure_packages() {
    local missing
    missing=$(missing_packages "$@")
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: $missing"
        # Another script may be installing at the same moment: wait for its
        # lock rather than fail.
        apt-get -o DPkg::Lock::Timeout=600 -o Acquire::Retries=5 update -qq
        # shellcheck disable=SC2086
        DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -o Acquire::Retries=5 install -y -qq \
            --no-install-recommends $missing >/dev/null
    else
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get install -y $missing" >&2
        exit 1
    fi
}

# ensure_deb_src: apt-get source needs the source lists; adds them, as root,
# beside the binary ones, where they are missing.
ensure_deb_src() {
    grep -rqsE '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/ && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "apt has no deb-src lines; add them (as root) to fetch Qt's source" >&2
        return 1
    fi
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            >/etc/apt/sources.list.d/racecard-deb-src.sources
    else
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >/etc/apt/sources.list.d/racecard-deb-src.list
    fi
    apt-get -o DPkg::Lock::Timeout=600 -o Acquire::Retries=5 update -qq
}

qt_packages() {
    if [ "$RACECARD_QT_MAJOR" = 5 ]; then
        echo qtbase5-dev
    else
        echo qt6-base-dev
    fi
}

# What the Windows scripts install, by architecture (i686 or x86_64); the
# scripts and CI take their lists from here.
mingw_packages() {
    echo "g++-mingw-w64-${1//_/-}-posix" "binutils-mingw-w64-${1//_/-}" mingw-w64-common
}
windows_qt_packages() {
    echo dpkg-dev make perl python3 g++ "$(mingw_packages "$1")"
}
windows_package_packages() {
    echo cmake ninja-build zip unzip "$(mingw_packages "$1")"
}
# The outside accessibility check: Xvfb, a session bus, the accessibility
# bus and its registry, Debian's Python with the AT-SPI client, and xdotool
# to give the window the keyboard as a window manager would.
accessibility_packages() {
    echo "$(qt_packages)" fonts-liberation xvfb xauth dbus at-spi2-core python3 python3-pyatspi xdotool
}
# on_virtual_screen WxHxD COMMAND...: runs COMMAND on a virtual screen of
# its own and returns its status. Xvfb itself picks a display whose sockets
# no other X server holds, and says which once it takes connections:
# choosing by the lock files in /tmp alone can land on a display that an X
# server out of this /tmp's sight answers, with another cookie. What Xvfb
# said is shown when it does not start or COMMAND fails.
#
# -noreset everywhere an Xvfb starts: by default an X server resets when its
# last client leaves, and drops whoever connects meanwhile. A check whose
# first helper came and went just before the program under test started
# then saw "could not connect to display" (seen under load: the server
# accepted, read the client's greeting and hung up).
on_virtual_screen() {
    local screen=$1 said log xvfb status=0
    shift
    said=$(mktemp)
    log=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$said" >"$log" 2>&1 &
    xvfb=$!
    for _ in $(seq 120); do
        [ -s "$said" ] && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.5
    done
    if [ ! -s "$said" ]; then
        echo "Xvfb did not start:" >&2
        cat "$log" >&2
        kill "$xvfb" 2>/dev/null || true
        rm -f "$said" "$log"
        return 1
    fi
    (
        DISPLAY=:$(head -n 1 "$said")
        export DISPLAY
        unset XAUTHORITY
        "$@"
    ) || status=$?
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    if [ "$status" -ne 0 ] && [ -s "$log" ]; then
        echo "What Xvfb said:" >&2
        cat "$log" >&2
    fi
    rm -f "$said" "$log"
    return "$status"
}
# The Wine suite and the outside checks of racecard.exe: the 64-bit
# compiler and Wine, the virtual screen, xwininfo, ImageMagick and xdotool
# to look and click, and zip for the 64-bit package.
wine_packages() {
    echo cmake ninja-build "$(mingw_packages x86_64)" wine64 xvfb xauth x11-utils fonts-liberation \
        imagemagick xdotool zip unzip
}

# What building and booting the emulated 32-bit PC needs
# (scripts/emulated-pc/i386-guest.sh, scripts/emulated-pc/i386-boot.sh).
emulated_pc_packages() {
    echo qemu-system-x86 qemu-user-static mmdebstrap arch-test e2fsprogs kmod cpio gzip
}

# What making the Debian 13 system for the UI Automation check needs
# (scripts/uia/uia-system.sh, scripts/uia/uia-check.sh).
uia_system_packages() {
    echo mmdebstrap util-linux unzip
}

# debian_index SUITE ARCH: the mirror line and the identity of what it
# resolves to, for the systems that mmdebstrap makes. Those are installed
# from the suite's main component alone (mmdebstrap would also add the
# updates and security suites of a stable release, which change every few
# days), and the identity is the checksum of that component's package list
# as the suite's signed release file gives it: it changes exactly when a
# package of the suite changes, so a cached system is kept only while a
# fresh machine would install the same versions. Prints two lines.
debian_index() {
    local suite=$1 arch=$2 mirror=http://deb.debian.org/debian release sum
    release=$(mktemp)
    /usr/lib/apt/apt-helper -o Acquire::Retries=5 download-file "$mirror/dists/$suite/InRelease" \
        "$release" >/dev/null || {
        rm -f "$release"
        echo "cannot read $mirror/dists/$suite/InRelease" >&2
        return 1
    }
    sum=$(awk -v want="main/binary-$arch/Packages.xz" '
        /^SHA256:/ { in_sums = 1; next }
        /^[^ ]/ { in_sums = 0 }
        in_sums && $3 == want { print $1; exit }' "$release")
    rm -f "$release"
    [ -n "$sum" ] || {
        echo "$suite's release file lists no main/binary-$arch/Packages.xz" >&2
        return 1
    }
    echo "deb $mirror $suite main"
    echo "$sum"
}

# end_unless_guest_checks_failed STATUS SHARE: for a boot of the emulated PC
# (scripts/emulated-pc/i386-boot.sh) that ended with STATUS, ends the calling
# script with 0 when it passed, and with 1 when the PC did not boot
# (i386-boot.sh said why) or Wine did not start in it (said here). Returns
# only when what ran under Wine failed, for the caller to say how.
end_unless_guest_checks_failed() {
    case $1 in
    0) exit 0 ;;
    3) exit 1 ;;
    esac
    if [ ! -f "$2/wine-started" ]; then
        echo "FAILED: Wine did not start in the emulated PC" >&2
        exit 1
    fi
}

# uia_chroot ROOT COMMAND...: runs COMMAND in that Debian 13 system, with
# its own /proc and the machine's /dev, in a clean environment. It runs in
# mount and process namespaces of its own: the mounts exist only there, so
# nothing a removal walks into later is the machine's own /dev, and when
# COMMAND ends, or the run is stopped from outside, the kernel ends every
# process left inside (Wine's server outlives its last program) and the
# mounts go with them.
uia_chroot() {
    local root=$1
    shift
    unshare --mount --propagation private --pid --fork --kill-child -- bash -c '
        root=$1
        shift
        mount -t proc proc "$root/proc"
        mount --rbind /dev "$root/dev"
        exec env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin HOME=/root LANG=C.UTF-8 \
            chroot "$root" "$@"' uia_chroot "$root" "$@"
}

# chat_client_standin ARCH FILE: builds the stand-in chat client the link
# library checks run (scripts/wine/chat_client_standin.c) for Windows on
# ARCH (i686 or x86_64) into FILE.
chat_client_standin() {
    "$1-w64-mingw32-gcc" -O2 -s -municode -mwindows -Wall -Wextra -o "$2" \
        "$(dirname "${BASH_SOURCE[0]}")/wine/chat_client_standin.c"
}

# window_facts FILE: writes the main window's facts to FILE, for a shell to
# source: its caption, its inside and where each control lies, as the layout
# table has them (tools/window_facts.cpp says how they read). The checks
# from outside find, measure, click and crop the window by them. Built here
# with the host's compiler from the table alone, in a moment, with no Qt
# and no build tree, so that the Windows checks, which only cross-build,
# have them too. A table that does not build ends the calling script.
window_facts() {
    local top bin status=0
    top=$(dirname "${BASH_SOURCE[0]}")/..
    ensure_packages g++
    bin=$(mktemp -d)
    g++ -std=c++20 -O1 -Wall -Wextra -I"$top/src" -o "$bin/window_facts" \
        "$top/tools/window_facts.cpp" "$top/src/controls/Layout.cpp" && "$bin/window_facts" "$1" || status=$?
    rm -rf --one-file-system "$bin"
    if [ "$status" -ne 0 ]; then
        echo "FAILED: the window's facts could not be made from the layout table (above)" >&2
        exit 1
    fi
}

# build_tree DIR BUILD_TYPE [CMAKE_ARGS...]: configures and builds with Ninja.
build_tree() {
    local dir=$1 type=$2
    shift 2
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DRACECARD_QT_MAJOR="$RACECARD_QT_MAJOR" "$@" >/dev/null
    cmake --build "$dir" --parallel "$(nproc)"
}

# What the sanitizer tree needs besides CMake and Ninja: clang with its
# sanitizer and libFuzzer runtimes, Qt and the test fonts. The runtimes
# come in a package per clang version: the one of the clang that is
# installed, or else of the one the `clang` package brings.
sanitizer_packages() {
    echo clang "libclang-rt-$(clang_major)-dev" "$(qt_packages)" fonts-liberation
}
clang_major() {
    local major
    if command -v clang >/dev/null; then
        clang -dumpversion | cut -d. -f1
        return
    fi
    major=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9]*\)$/\1/p' | head -1)
    if [ -z "$major" ] && [ "$(id -u)" -eq 0 ]; then
        # A fresh machine's package lists may be empty still.
        apt-get -o DPkg::Lock::Timeout=600 -o Acquire::Retries=5 update -qq
        major=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9]*\)$/\1/p' | head -1)
    fi
    [ -n "$major" ] || {
        echo "cannot tell which clang the clang package brings" >&2
        return 1
    }
    echo "$major"
}

# build_sanitized_tree DIR: everything, the tests and the fuzz targets, built
# by clang under AddressSanitizer and UndefinedBehaviorSanitizer. Debug keeps
# Q_ASSERT in; -O1 keeps the suite quick.
build_sanitized_tree() {
    build_tree "$1" Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        "-DCMAKE_C_FLAGS_DEBUG=-g -O1" "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
        -DRACECARD_FUZZ=ON -DRACECARD_BUILD_BENCH=OFF
}

# For running what that tree built: any sanitizer report, leaks included,
# ends the process with a failure and a stack.
use_sanitizer_options() {
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
}
