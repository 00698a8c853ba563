#!/usr/bin/env bash
# Installs the Debian packages the game needs to build and run; with --tests,
# also what the tests, the package checks and the fuzz targets need.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config
  qt6-base-dev libsndfile1-dev libpulse-dev libxcb1-dev libxcb-xkb-dev libsdl2-dev
  # lupdate and lrelease, and CMake's package for them (translations/*.ts).
  qt6-tools-dev qt6-l10n-tools
  fonts-dejavu-core
  # Qt's own texts (message box buttons, a text box's menu) in the player's language.
  qt6-translations-l10n
)
if [ "${1:-}" = "--tests" ]; then
  packages+=(
    python3 python3-pil
    xvfb xauth openbox xdotool x11-utils x11-xserver-utils dbus-x11
    pulseaudio pulseaudio-utils sox
    # The sanitizer build's run-time libraries; the soak test's X resource counts.
    libasan8 libubsan1 xrestop
    # Menu entry and AppStream checks; the Debian package (CPack runs dpkg-shlibdeps and file).
    appstream desktop-file-utils dpkg-dev file lintian man-db
    # The loaders' fuzz targets (libFuzzer).
    clang libclang-rt-14-dev
    # A Wayland desktop for the game to run on natively.
    weston qt6-wayland
    # The accessibility bus and a client of it, as a screen reader has them.
    at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
