#!/usr/bin/env bash
# Makes the Debian 13 system whose Wine reads a Qt 5 program's UI Automation
# tree from another process, as a Windows screen reader does (Debian 12's
# Wine cannot), and prints its folder. scripts/uia/uia-check.sh runs the card
# and the project's UI Automation client in it.
#
#   scripts/uia/uia-system.sh
#
# It is an ordinary amd64 root made by mmdebstrap: no emulation. Besides
# Wine it holds a virtual screen, the tools that look at it and click it,
# and MinGW-w64, whose Debian 13 headers declare the UI Automation client
# interfaces (Debian 12's do not). A first start of Wine prepares its prefix
# here, once.
#
# The result is cached outside the work tree, once per recipe, in
# $RACECARD_UIA_CACHE (default ~/.cache/racecard-uia): the key is this
# script itself and the identity of the package list it installs from. It
# is made in a staging folder and renamed into place once it is whole; an
# older one is removed.
set -euo pipefail
# The install mounts /proc, /sys and /dev inside the new system: in a mount
# namespace of its own, none of that outlives this script, however it ends.
if [ -z "${RACECARD_OWN_MOUNTS:-}" ] && [ "$(id -u)" -eq 0 ]; then
    exec env RACECARD_OWN_MOUNTS=1 unshare --mount --propagation private -- "$0" "$@"
fi
unset RACECARD_OWN_MOUNTS
self=$(realpath "$0")
cd "$(dirname "$0")/../.."
. scripts/common.sh

suite=trixie
packages=(
    wine wine64 xvfb xauth x11-utils xdotool imagemagick fonts-liberation procps
    g++-mingw-w64-x86-64-posix
)

ensure_packages "$(uia_system_packages)"

index=$(debian_index "$suite" amd64)
mirror=${index%%$'\n'*}
cache=${RACECARD_UIA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/racecard-uia}
key=$(printf '%s\n' "$(sha256sum <"$self")" "$index" | sha256sum | cut -c1-12)
system=$cache/system-$key
if [ -f "$system/.complete" ]; then
    echo "$system"
    exit 0
fi
mkdir -p "$cache"
# One build at a time per cache: a second caller waits, then finds it done;
# a wait longer than any build means the holder hangs, and fails.
exec 9>"$cache/.lock"
flock -w 1800 9 || {
    echo "another Debian 13 system build held $cache/.lock for over 1800 s" >&2
    exit 1
}
if [ -f "$system/.complete" ]; then
    echo "$system"
    exit 0
fi
[ "$(id -u)" -eq 0 ] || {
    echo "making the Debian 13 system needs root (mmdebstrap, chroot)" >&2
    exit 1
}
start=$SECONDS
echo "Installing Debian $suite with Wine in $cache" >&2
stage=$cache/stage-$key
rm -rf --one-file-system "$cache"/stage-*
# Documentation and translations only make it larger.
mmdebstrap --quiet --variant=apt --mode=root --format=directory \
    --aptopt='APT::Install-Recommends "false"' --aptopt='Acquire::Retries "5"' \
    --dpkgopt='path-exclude=/usr/share/doc/*' --dpkgopt='path-exclude=/usr/share/man/*' \
    --dpkgopt='path-exclude=/usr/share/locale/*' --dpkgopt='path-exclude=/usr/share/info/*' \
    --include="$(IFS=,; echo "${packages[*]}")" \
    "$suite" "$stage" "$mirror" >"$cache/mmdebstrap.log" 2>&1 || {
    tail -30 "$cache/mmdebstrap.log" >&2
    echo "mmdebstrap could not install Debian $suite" >&2
    exit 1
}
echo "  installed in $((SECONDS - start)) s" >&2

# Wine's first start makes its prefix, which takes a while: done here once,
# so that no check pays for it. The registry is written when Wine's server
# ends, so the server is waited for.
uia_chroot "$stage" timeout 900 env WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" sh -c 'wineboot -i && wineserver -w' \
    >"$cache/wineboot.log" 2>&1 || {
    tail -20 "$cache/wineboot.log" >&2
    echo "Wine could not prepare its prefix in the Debian $suite system" >&2
    exit 1
}
touch "$stage/.complete"
find "$cache" -maxdepth 1 -name 'system-*' ! -name "${system##*/}" -exec rm -rf --one-file-system {} +
mv "$stage" "$system"
echo "  ready in $((SECONDS - start)) s" >&2
echo "$system"
