#!/usr/bin/env bash
# Builds the emulated 32-bit PC that plays the players' zip: a Debian 12
# i386 system with 32-bit Wine, a virtual screen and the tools that drive
# the card from outside, booted by qemu-system-i386. Prints the folder that
# holds its kernel, its initial RAM disk and its disk image.
#
#   scripts/emulated-pc/i386-guest.sh
#
# This machine runs no 32-bit code, so the i386 packages' own install
# scripts run under qemu-user (registered by hand below), and the first
# boot in the emulator prepares the Wine prefix, once.
#
# The result is cached outside the work tree, once per recipe, in
# $RACECARD_GUEST_CACHE (default ~/.cache/racecard-i386): the key is this
# script itself, which holds the package list and every file it writes
# into the guest, and the identity of the package list it installs from;
# the installed system, the slow part, is kept apart under a key of its
# own. A build is made in a staging folder and renamed into place once it
# is whole.
set -euo pipefail
# mmdebstrap mounts inside the system it makes: in a mount namespace of its
# own, none of that outlives this script, however it ends.
if [ -z "${RACECARD_OWN_MOUNTS:-}" ] && [ "$(id -u)" -eq 0 ]; then
    exec env RACECARD_OWN_MOUNTS=1 unshare --mount --propagation private -- "$0" "$@"
fi
unset RACECARD_OWN_MOUNTS
self=$(realpath "$0")
cd "$(dirname "$0")/../.."
. scripts/common.sh

suite=bookworm
# What the guest runs: the kernel, Wine for 32-bit Windows programs, a
# virtual screen and the tools that look at it and click it (the same the
# 64-bit Wine checks use), and a static busybox for the RAM disk.
guest_packages=(
    linux-image-686 busybox-static kmod procps
    wine wine32 fonts-wine
    xvfb xauth x11-utils xdotool imagemagick fonts-liberation unzip
)

ensure_packages "$(emulated_pc_packages)"

index=$(debian_index "$suite" i386)
mirror=${index%%$'\n'*}
cache=${RACECARD_GUEST_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/racecard-i386}
key=$(printf '%s\n' "$(sha256sum <"$self")" "$index" | sha256sum | cut -c1-12)
guest=$cache/guest-$key
if [ -f "$guest/.complete" ]; then
    echo "$guest"
    exit 0
fi
mkdir -p "$cache"
# One build at a time per cache: a second caller waits, then finds it done;
# a wait longer than any build means the holder hangs, and fails.
exec 9>"$cache/.lock"
flock -w 3600 9 || {
    echo "another emulated PC build held $cache/.lock for over 3600 s" >&2
    exit 1
}
if [ -f "$guest/.complete" ]; then
    echo "$guest"
    exit 0
fi
[ "$(id -u)" -eq 0 ] || {
    echo "building the emulated PC needs root (mmdebstrap, binfmt_misc)" >&2
    exit 1
}
start=$SECONDS

# install_system TARBALL: the installed Debian system, as mmdebstrap makes
# it. It is the slow part, so it is kept on its own, keyed by this function
# and the package list: a change to what follows it does not redo it.
install_system() {
    # mkinitramfs never finishes under qemu-user, and the guest boots from
    # a RAM disk made below instead: the kernel's hook is kept from running
    # it. Documentation and translations only make the disk larger.
    mmdebstrap --quiet --arch=i386 --variant=apt --mode=root --format=tar \
        --aptopt='APT::Install-Recommends "false"' --aptopt='Acquire::Retries "5"' \
        --aptopt='Acquire::Check-Valid-Until "false"' \
        --dpkgopt='path-exclude=/usr/share/doc/*' --dpkgopt='path-exclude=/usr/share/man/*' \
        --dpkgopt='path-exclude=/usr/share/locale/*' --dpkgopt='path-exclude=/usr/share/info/*' \
        --essential-hook='chroot "$1" dpkg-divert --quiet --local --rename --add /usr/sbin/update-initramfs' \
        --essential-hook='ln -s /bin/true "$1/usr/sbin/update-initramfs"' \
        --include="$(IFS=,; echo "${guest_packages[*]}")" \
        "$suite" "$1" "$mirror"
}
system_key=$(printf '%s\n' "$index" "${guest_packages[@]}" "$(declare -f install_system)" | sha256sum | cut -c1-12)
system=$cache/system-$system_key.tar
if [ ! -f "$system" ]; then
    # The i386 install scripts run under qemu-user. The kernel hands i386
    # programs to it only through binfmt_misc, which a container may not
    # have mounted; F opens the interpreter now, so that it also works
    # inside the chroot.
    binfmt=/proc/sys/fs/binfmt_misc
    [ -f $binfmt/register ] || mount -t binfmt_misc binfmt_misc $binfmt
    if [ ! -f $binfmt/qemu-i386 ]; then
        printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' \
            >$binfmt/register
    fi
    arch-test i386 >/dev/null || {
        echo "i386 programs do not run here even under qemu-user" >&2
        exit 1
    }
    echo "Installing Debian $suite i386 for the emulated 32-bit PC" >&2
    install_system "$system.part" >"$cache/mmdebstrap.log" 2>&1 || {
        tail -30 "$cache/mmdebstrap.log" >&2
        echo "mmdebstrap could not install the guest's system" >&2
        exit 1
    }
    mv "$system.part" "$system"
    echo "  packages installed in $((SECONDS - start)) s" >&2
fi

echo "Making the emulated 32-bit PC in $cache" >&2
stage=$cache/stage-$key
# What an earlier recipe left: a PC is over a gigabyte.
rm -rf --one-file-system "$cache"/stage-* "$cache"/system-*.part
find "$cache" -maxdepth 1 -name 'system-*.tar' ! -name "${system##*/}" -delete
mkdir -p "$stage/root"
root=$stage/root
tar -xpf "$system" --numeric-owner -C "$root"
kver=$(ls "$root/lib/modules")
cp "$root/boot/vmlinuz-$kver" "$stage/vmlinuz"

# The guest's own start: proc, devices and temporary folders, the 9p share
# that carries the work in and the results out, then the share's guest.sh,
# then power off. There is no init system: the emulated PC does one job.
cat >"$root/usr/local/sbin/racecard-boot" <<'EOF'
#!/bin/bash
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
# The system has no mount package (it is not essential): busybox mounts.
mount() { busybox mount "$@"; }
umount() { busybox umount "$@"; }
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev 2>/dev/null || true
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
for d in /dev/shm /tmp /run; do mount -t tmpfs tmpfs "$d"; done
busybox hostname racecard-pc
mkdir -p /mnt/share
if mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144 share /mnt/share; then
    echo "guest booted: $(uname -r), $(grep -m1 'model name' /proc/cpuinfo)" >/mnt/share/booted
    grep -m1 '^flags' /proc/cpuinfo >>/mnt/share/booted
    cd /root
    HOME=/root LANG=C.UTF-8 LC_ALL=C.UTF-8 PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin \
        bash /mnt/share/guest.sh >/mnt/share/guest.log 2>&1
    echo "$?" >/mnt/share/guest.status
    sync
    umount /mnt/share
else
    echo "racecard-boot: the share did not mount" >/dev/console
fi
sync
busybox poweroff -f
EOF
chmod +x "$root/usr/local/sbin/racecard-boot"

# The RAM disk: busybox, the modules that reach the disk and the share
# (in the order modprobe resolves them), and an init that mounts the disk
# and hands over to racecard-boot.
initrd=$stage/initrd
mkdir -p "$initrd"/{bin,dev,proc,sys,newroot,modules}
cp "$root/bin/busybox" "$initrd/bin/busybox"
modules=$(modprobe -a -d "$root" -S "$kver" --show-depends virtio_pci virtio_blk ext4 9pnet_virtio 9p |
    sed -n 's/^insmod \([^ ]*\).*/\1/p' | awk '!seen[$0]++')
i=0
for m in $modules; do
    i=$((i + 1))
    cp "$m" "$initrd/modules/$(printf '%02d' $i)-$(basename "$m")"
done
cat >"$initrd/init" <<'EOF'
#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
for m in /modules/*.ko*; do insmod "$m" 2>/dev/null; done
for _ in $(seq 100); do [ -b /dev/vda ] && break; sleep 0.1; done
mount -t ext4 /dev/vda /newroot || { echo "init: no root disk"; poweroff -f; }
umount /proc /sys
mount --move /dev /newroot/dev 2>/dev/null || umount /dev
exec switch_root /newroot /usr/local/sbin/racecard-boot
EOF
chmod +x "$initrd/init"
(cd "$initrd" && find . | cpio -o -H newc --quiet | gzip -1) >"$stage/initrd.img"
rm -rf --one-file-system "$initrd"

# The disk: the whole system, with room for the Wine prefix and the runs.
truncate -s 4G "$stage/root.img"
mkfs.ext4 -q -F -L racecard-pc -d "$root" "$stage/root.img"
rm -rf --one-file-system "$root"
echo "  disk made in $((SECONDS - start)) s" >&2

# The first boot makes the Wine prefix and keeps it on the disk, so that no
# run pays for it; a crashed program then writes its backtrace and ends
# instead of waiting for someone to close Wine's crash dialog.
share=$stage/share
mkdir -p "$share"
cat >"$share/guest.sh" <<'EOF'
set -e
wineboot -i
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
wineserver -w
echo "Wine prefix ready"
EOF
RACECARD_GUEST_TIMEOUT=900 scripts/emulated-pc/i386-boot.sh "$stage" "$share" || {
    cat "$share/guest.log" >&2 2>/dev/null || true
    echo "the first boot could not prepare Wine in the guest" >&2
    exit 1
}
rm -rf --one-file-system "$share"
touch "$stage/.complete"
rm -rf --one-file-system "$cache"/guest-*
mv "$stage" "$guest"
echo "  emulated PC ready in $((SECONDS - start)) s" >&2
echo "$guest"
