#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian 12 packages that building, testing, fonts and
# screenshots need. Installs only what is missing; safe to run again.
set -euo pipefail

# The program's fonts, from their one list.
mapfile -t font_packages < <(awk '!/^#/ && NF { print $2 }' "$(dirname "$0")/../platform/richtext/fonts.txt" | sort -u)

packages=(
  # build
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev libgl-dev
  zlib1g-dev libdeflate-dev libjpeg62-turbo-dev libpng-dev
  # the display check before Qt starts, and telling the window manager
  # what Qt does not, over Qt's X connection
  libxcb1-dev
  # the print system's answer to a job
  libcups2-dev
  # tests, benchmarks, fuzzing
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  poppler-utils libreoffice-writer-nogui
  # a print system of the tests' own (a private cupsd and its tools)
  cups-daemon cups-client
  # fonts for the documents' Windows font names, and two more Arabic faces
  "${font_packages[@]}" fonts-sil-scheherazade fonts-kacst
  fontconfig
  # Qt's own texts (context menus, standard buttons) in the user's language
  qt6-translations-l10n
  # looking at the windows without a display
  xvfb xauth x11-utils xdotool imagemagick
  # installing and packaging: the desktop entry's and metainfo's validators,
  # the Debian package's build and its checks, the manual page's reader
  desktop-file-utils appstream dpkg-dev file debhelper devscripts lintian man-db
  # window managers for the tests of stacking, focus and the taskbar, as
  # the common desktops have them, and a tiling one
  openbox kwin-x11 mutter i3-wm
  # a Wayland session for the tests: a compositor with XWayland, and Qt's
  # Wayland platform for running natively there
  weston xwayland qt6-wayland
  # a screen reader's view of the windows: private session and
  # accessibility buses, and the reader's library
  dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
