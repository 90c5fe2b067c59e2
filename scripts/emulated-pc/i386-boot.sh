#!/usr/bin/env bash
# Boots the emulated 32-bit PC once: it runs guest.sh from SHARE_DIR as
# root, with SHARE_DIR mounted at /mnt/share, and powers off. The guest
# leaves `booted`, `guest.log` and `guest.status` (guest.sh's exit status)
# in SHARE_DIR.
#
#   scripts/emulated-pc/i386-boot.sh GUEST_DIR SHARE_DIR
#
# GUEST_DIR comes from scripts/emulated-pc/i386-guest.sh. The disk is written
# only on the first boot, which prepares Wine (no .complete yet); every later
# boot runs on a throw-away copy of it, so that each run starts from the same
# PC.
#
# RACECARD_GUEST_TIMEOUT bounds the whole boot in seconds (default 1200).
# Exit status: 0 when guest.sh ended with 0; 3 when the guest did not boot;
# 4 when it booted but did not finish in time; otherwise guest.sh's status.
set -euo pipefail

guest=$1
share=$(realpath "$2")
limit=${RACECARD_GUEST_TIMEOUT:-1200}

# The CPU: an AMD Opteron of 2003 (K8, the first Athlon 64 class), which
# has SSE2 and none of SSE3, SSSE3, SSE4, AVX or BMI: the instruction set of
# the oldest PC the README promises, so everything the card ships must run
# on it.
# Models with AVX are out anyway: QEMU's AVX2 emulation faults where real
# CPUs do not. Long mode is off: this is a 32-bit PC, and qemu-system-i386
# cannot offer it.
cpu=Opteron_G1,-sse3,-lm,-syscall

disk=(-drive "file=$guest/root.img,format=raw,if=virtio,cache=unsafe")
[ -f "$guest/.complete" ] && disk=(-drive "file=$guest/root.img,format=raw,if=virtio,snapshot=on")

rm -f "$share/booted" "$share/guest.status" "$share/guest.log"
status=0
# No network, no display: the guest's screen is Xvfb, and the serial line
# carries the kernel's messages to serial.log.
timeout --kill-after=10 "$limit" qemu-system-i386 \
    -machine pc -cpu "$cpu" -smp 2 -accel tcg,thread=multi -m 1536 \
    -nographic -no-reboot -nic none \
    -kernel "$guest/vmlinuz" -initrd "$guest/initrd.img" \
    -append "console=ttyS0 panic=-1 quiet loglevel=3 tsc=unstable" \
    "${disk[@]}" \
    -virtfs "local,path=$share,mount_tag=share,security_model=passthrough,id=share" \
    </dev/null >"$share/serial.log" 2>&1 || status=$?

if [ ! -f "$share/booted" ]; then
    tail -30 "$share/serial.log" >&2
    echo "the emulated PC did not boot (qemu exit status $status)" >&2
    exit 3
fi
if [ ! -f "$share/guest.status" ]; then
    echo "the emulated PC booted but did not finish within $limit s" >&2
    exit 4
fi
exit "$(cat "$share/guest.status")"
