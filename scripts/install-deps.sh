#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
set -euo pipefail
packages=(
    cmake ninja-build g++ pkg-config clang-format
    qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-svg-dev libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libhidapi-dev libudev-dev libx11-dev libxi-dev libxkbcommon-dev libxkbcommon-x11-dev
    xvfb xauth
    xdotool libxtst-dev libglib2.0-dev gsettings-desktop-schemas xkb-data libxcb1-dev
    qemu-system-x86 busybox-static cpio linux-image-amd64
)
# `install-deps.sh fuzz`: what the fuzz build needs besides (clang and its libFuzzer runtime).
[ "${1:-}" = fuzz ] && packages+=(clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
