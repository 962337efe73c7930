#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the reader under Xvfb, walks through its windows like a user and
# saves a screenshot of each into the given folder (default: docs/).
#   scripts/screenshots.sh [OUT_DIR] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs}
build=${2:-build/release}
mkdir -p "$out"

W=1280 H=1024
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 ${W}x${H}x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
# A real window manager, as users have one.
wm=
if command -v openbox >/dev/null; then openbox --sm-disable >/dev/null 2>&1 & wm=$!; sleep 0.5; fi

unset QT_QPA_PLATFORM
"$build/app/kitab" &
app=$!

shot() { # name left top width height
  import -window root -crop "$4x$5+$2+$3" +repage "$out/$1.png"
}
centre() { # width height -> left top
  echo $(( (W - $1) / 2 )) $(( (H - $2) / 2 ))
}
click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-0.5}"; }

sleep 1.5
read -r sl st < <(centre 552 316)
shot splash "$sl" "$st" 552 316

sleep 2.5   # the menu opens by itself after 3000 ms
read -r ml mt < <(centre 640 480)
shot main-menu "$ml" "$mt" 640 480

click $((ml + 560)) $((mt + 80)) 1      # contents
read -r bl bt < <(centre 800 600)
click $((bl + 400)) $((bt + 57 + 13 + 6)) 2   # chapter 2 in the list
click $((bl + 640)) $((bt + 206))             # the search box
# Words are typed as the keys of the program's Arabic keyboard: letters
# missing from the X keymap would be mapped in and out per letter, and a
# busy machine loses some of them.
xdotool type --delay 50 hgrvhxm   # القراءة
sleep 0.3
xdotool key Return
sleep 1
shot reader "$bl" "$bt" 800 600

# The search window with the hits of a word, and the reader opened at one.
click $((bl + 742)) $((bt + 579)) 1           # back to the menu
click $((ml + 560)) $((mt + 160)) 1           # search
read -r sl st < <(centre 640 251)
xdotool type --delay 50 hgtwg     # الفصل
sleep 0.3
xdotool key Return
sleep 1.5
shot search "$sl" "$st" 640 251
xdotool mousemove $((sl + 320)) $((st + 74 + 13 * 6 + 8)) click --repeat 2 --delay 100 1
sleep 2
shot reader-hit "$bl" "$bt" 800 600

# The three information pages, each from its main-menu button, in the viewer
# (the reader's size and place).
click $((bl + 742)) $((bt + 579))   # the reader's back button
click $((sl + 622)) $((st + 17))    # the search window's close icon
for page in author publisher works; do
  case $page in author) y=240 ;; publisher) y=320 ;; works) y=400 ;; esac
  click $((ml + 560)) $((mt + y)) 2
  shot "page-$page" "$bl" "$bt" 800 600
  click $((bl + 728)) $((bt + 579)) # the viewer's back button
done
echo "screenshots in $out/"
