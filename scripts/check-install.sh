#!/usr/bin/env bash
# Checks an installed tree: every file a desktop needs is there, and the installed tool runs.
set -euo pipefail
prefix=$1
missing=0
for f in bin/clicksmith bin/clicksmithctl \
         lib/clicksmith/libclicksmith-device-hid.so lib/clicksmith/libclicksmith-device-sim.so \
         lib/clicksmith/libclicksmith-inputhook-x11.so \
         share/clicksmith/res/main.xml share/clicksmith/res/Language/lan.xml \
         share/clicksmith/udev/70-clicksmith.rules share/applications/clicksmith.desktop \
         share/icons/hicolor/256x256/apps/clicksmith.png etc/xdg/autostart/clicksmith.desktop; do
    if [ ! -e "$prefix/$f" ]; then
        echo "missing from the installed tree: $f" >&2
        missing=1
    fi
done
grep -q '^Exec=clicksmith .' "$prefix/etc/xdg/autostart/clicksmith.desktop" || {
    echo "the autostart entry must pass an argument so that Clicksmith starts in the tray" >&2
    missing=1
}
"$prefix/bin/clicksmithctl" --help > /dev/null
exit $missing
