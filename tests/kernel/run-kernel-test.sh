#!/usr/bin/env bash
# The real device path under a real kernel: boots the installed Debian kernel under qemu (software
# emulation) with a busybox initramfs holding the kernel's hid, uhid and hid-generic modules,
# clicksmithctl with the hid plug-in, the uhid mouse and the libraries they need; guest-init.sh
# runs the scenarios and prints "KT ok ..." / "KT FAIL ..." lines on the serial console.
#
#   run-kernel-test.sh BIN_DIR WORK_DIR
#
# Exit 0 when every scenario passed, 77 (skipped) when this machine cannot boot a kernel (no
# readable kernel image or no qemu), 1 otherwise with the console shown.
set -uo pipefail

bin_dir=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
boot_timeout=${CLICKSMITH_KERNEL_TEST_TIMEOUT:-240}

skip() {
    echo "SKIPPED: $*"
    exit 77
}
fail() {
    echo "FAILED: $*"
    exit 1
}

qemu=$(command -v qemu-system-x86_64) || skip "qemu-system-x86_64 is not installed (scripts/install-deps.sh installs it)"
busybox=$(command -v busybox || true)
[ -x /bin/busybox ] && busybox=/bin/busybox
[ -n "$busybox" ] || skip "busybox is not installed"
# The guest has no libraries of its own for it.
ldd "$busybox" 2>&1 | grep -q "=>" && skip "$busybox is not statically linked (install busybox-static)"
command -v cpio >/dev/null || skip "cpio is not installed"

# The newest installed kernel whose modules include uhid.
kernel="" version="" moddir=""
for image in $(ls -1 /boot/vmlinuz-* 2>/dev/null | sort -V -r); do
    v=${image#/boot/vmlinuz-}
    for base in /lib/modules /usr/lib/modules; do
        if ls "$base/$v/kernel/drivers/hid/uhid.ko"* >/dev/null 2>&1; then
            kernel=$image version=$v moddir=$base/$v
            break 2
        fi
    done
done
[ -n "$kernel" ] || skip "no installed kernel with the uhid module (install linux-image-amd64)"
[ -r "$kernel" ] || skip "$kernel is not readable by $(id -un)"
echo "kernel: $kernel"

rm -rf "$work"
root=$work/root
mkdir -p "$root"/{bin,dev,proc,sys,tmp,etc,lib/modules,opt/cs,kt} || fail "cannot make $root"

# Modules, with what they depend on, in loading order; compressed ones are unpacked here because
# busybox's insmod reads plain files.
modules=()
add_module() { # relative path as in modules.dep
    local rel=$1 dep
    for m in "${modules[@]}"; do [ "$m" = "$rel" ] && return; done
    for dep in $(awk -v m="$rel:" '$1 == m { for (i = 2; i <= NF; i++) print $i }' "$moddir/modules.dep"); do
        add_module "$dep"
    done
    modules+=("$rel")
}
for name in hid uhid hid-generic; do
    rel=$(awk -F: '{ print $1 }' "$moddir/modules.dep" | grep -E "/${name}\.ko(\.xz|\.zst|\.gz)?$" | head -n1)
    [ -n "$rel" ] || fail "module $name is not in $moddir/modules.dep"
    add_module "$rel"
done
: >"$root/lib/modules/order"
for rel in "${modules[@]}"; do
    base=$(basename "$rel")
    plain=${base%.xz}
    plain=${plain%.zst}
    plain=${plain%.gz}
    case "$base" in
    *.xz) xz -dc "$moddir/$rel" >"$root/lib/modules/$plain" ;;
    *.zst) zstd -qdc "$moddir/$rel" >"$root/lib/modules/$plain" ;;
    *.gz) gzip -dc "$moddir/$rel" >"$root/lib/modules/$plain" ;;
    *) cp "$moddir/$rel" "$root/lib/modules/$plain" ;;
    esac || fail "cannot unpack $moddir/$rel"
    echo "$plain" >>"$root/lib/modules/order"
done
echo "modules: $(tr '\n' ' ' <"$root/lib/modules/order")"

cp "$busybox" "$root/bin/busybox" || fail "cannot copy busybox"

# Our binaries and every library they load.
programs=("$bin_dir/clicksmithctl" "$bin_dir/libclicksmith-device-hid.so" "$bin_dir/clicksmith-uhid-mouse")
for p in "${programs[@]}"; do
    [ -e "$p" ] || fail "$p was not built"
    cp "$p" "$root/opt/cs/" || fail "cannot copy $p"
    while read -r lib; do
        [ -e "$root$lib" ] && continue
        mkdir -p "$root$(dirname "$lib")"
        cp -L "$lib" "$root$lib" || fail "cannot copy $lib"
    done < <(ldd "$p" | awk '/=> \// { print $3 } /^\t\// { print $1 }')
done
# The loader's own path, whatever ldd printed.
for loader in /lib64/ld-linux-x86-64.so.2 /lib/x86_64-linux-gnu/ld-linux-x86-64.so.2; do
    [ -e "$loader" ] && { mkdir -p "$root$(dirname "$loader")"; cp -L "$loader" "$root$loader"; }
done

# The profile, the device descriptions and the expected memory.
"$bin_dir/clicksmith-kernel-fixture" "$root/kt" "$bin_dir/libclicksmith-device-sim.so" ||
    fail "the fixture could not be made"
cp "$here/guest-init.sh" "$root/init" && chmod 755 "$root/init" || fail "cannot copy the init script"
printf 'root:x:0:0:root:/root:/bin/sh\nuser:x:1000:1000:user:/tmp:/bin/sh\n' >"$root/etc/passwd"
printf 'root:x:0:\nuser:x:1000:\n' >"$root/etc/group"

(cd "$root" && find . | cpio -o -H newc --quiet) >"$work/initramfs.cpio" || fail "cpio failed"
echo "initramfs: $(du -m "$work/initramfs.cpio" | cut -f1) MB"

console=$work/console.log
start=$(date +%s)
timeout --kill-after=10 "$boot_timeout" "$qemu" -accel tcg -cpu max -m 768 -smp 1 \
    -kernel "$kernel" -initrd "$work/initramfs.cpio" \
    -append "console=ttyS0 panic=-1 loglevel=4 rdinit=/init" \
    -display none -monitor none -serial "file:$console" -no-reboot -nodefaults
status=$?
echo "guest ran $(($(date +%s) - start)) s (qemu exit $status)"

grep -a "^KT " "$console" | tr -d '\r'
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "---- console ----"
    tr -d '\r' <"$console" | tail -n 200
    fail "the guest did not finish within $boot_timeout s"
fi
if grep -aq "^KT FAIL" "$console" || ! grep -aq "^KT DONE" "$console"; then
    echo "---- console ----"
    tr -d '\r' <"$console" | tail -n 300
    fail "a scenario failed in the guest"
fi
echo "all scenarios passed"
