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
)
# The kernel-path test boots a kernel under qemu: what these recommend (firmware, tools) it does
# not need.
without_recommends=(qemu-system-x86 busybox-static cpio linux-image-amd64)
# `install-deps.sh fuzz`: what the fuzz build needs besides (clang and its libFuzzer runtime).
[ "${1:-}" = fuzz ] && packages+=(clang libclang-rt-14-dev)

not_installed() {
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
    done
}
mapfile -t missing < <(not_installed "${packages[@]}")
mapfile -t missing_bare < <(not_installed "${without_recommends[@]}")
[ ${#missing[@]} -eq 0 ] && [ ${#missing_bare[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]} ${missing_bare[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
[ ${#missing[@]} -eq 0 ] || $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
[ ${#missing_bare[@]} -eq 0 ] || $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing_bare[@]}"
