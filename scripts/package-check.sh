#!/usr/bin/env bash
# Builds the Debian package from a finished build, reads its control data and
# file list, installs it on this machine, starts the installed program under
# Xvfb up to its main menu, ends it and removes the package again, with every
# package the install brought in.
#   scripts/package-check.sh [BUILD_DIR]        (as root, or with sudo)
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)
build=$(cd "${1:-build/release}" && pwd)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
status=0
fail() { echo "FAIL: $*"; status=1; }
# Prints "PACKAGE PATH" for each of the files that a package owns, the path
# without its /usr, since dpkg may know a file by either spelling.
owners() {
  local f names=()
  for f; do names+=("$f" "${f#/usr}"); done
  { dpkg -S "${names[@]}" 2>/dev/null || true; } |
    sed -n 's|^\([^:, ]*\)[^/]*: \(/.*\)$|\1 \2|p' | sed 's| /usr/| /|'
}

id=$(sed -n 's/^KITAB_APP_ID:[A-Z]*=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)

echo "== package: build"
rm -rf "$build/package"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(echo "$build"/package/kitab_*_"$arch".deb)
[ -f "$deb" ] || { echo "FAIL: cpack made no package"; exit 1; }
scratch=$(mktemp -d "$build/package/check.XXXXXX")
xvfb= app=
# Purges kitab and whatever its install brought in, once the install began.
remove_installed() {
  [ -f "$scratch/before" ] || return 0
  dpkg-query -W -f='${Package}\n' | sort >"$scratch/after"
  local added
  added=$(comm -13 "$scratch/before" "$scratch/after")
  rm -f "$scratch/before"
  [ -n "$added" ] || return 0
  echo "== package: remove" $added
  # shellcheck disable=SC2086
  "${sudo_cmd[@]}" dpkg --purge $added >/dev/null
}
cleanup() {
  if [ -n "$app" ]; then kill -9 "$app" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  remove_installed
  rm -rf "$scratch"
}
trap cleanup EXIT

echo "== package: control data and files of $(basename "$deb")"
dpkg-deb -I "$deb"
[ "$(dpkg-deb -f "$deb" Package)" = kitab ] || fail "the package is not named kitab"
depends=$(dpkg-deb -f "$deb" Depends)
# The libraries the executable links and the fonts the font table names.
for need in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 zlib1g libdeflate0 libjpeg62-turbo \
            fonts-hosny-amiri fonts-noto-core fonts-liberation2 fonts-dejavu-core; do
  grep -Eq "(^|, )$need( |,|$)" <<<"$depends" || fail "Depends lacks $need"
done
# Every package named must exist in this release under that name.
mapfile -t names < <(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/ //g' | sort -u)
known=$({ apt-cache show "${names[@]}" 2>/dev/null || true; } | sed -n 's/^Package: //p' | sort -u)
for name in "${names[@]}"; do
  grep -qx "$name" <<<"$known" || fail "Depends names $name, which this release does not have"
done

dpkg-deb -c "$deb" | awk '{print $6}' >"$scratch/files"
cat "$scratch/files"
for path in ./usr/bin/kitab ./usr/share/applications/"$id".desktop ./usr/share/metainfo/"$id".metainfo.xml \
            ./usr/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/"$id".png; do
  grep -qx "$path" "$scratch/files" || fail "the package lacks $path"
done
grep -v '^\./usr/' "$scratch/files" | grep -vx '\./' && fail "paths outside /usr"
dpkg-deb -x "$deb" "$scratch/root"
if grep -rlF -e "$build" -e "$source_dir" "$scratch/root"; then
  fail "files of the package name the build or source folder"
fi
[ $status -eq 0 ] || exit 1

echo "== package: install"
if dpkg-query -W -f='${Status}' kitab 2>/dev/null | grep -q 'ok installed'; then
  echo "FAIL: kitab is installed on this machine already; remove it first (dpkg -P kitab)"
  exit 1
fi
dpkg-query -W -f='${Package}\n' | sort >"$scratch/before"
export DEBIAN_FRONTEND=noninteractive
# apt-get takes the file like dpkg -i and fetches any dependency missing here.
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=120 "$deb" >/dev/null
[ -x /usr/bin/kitab ] || { echo "FAIL: /usr/bin/kitab is not there"; exit 1; }

# Families of the font table: each must come from a package that Depends names.
while IFS= read -r family; do
  mapfile -t fonts < <(fc-list --format '%{file}\n' ":family=$family")
  found=
  for owner in $(owners "${fonts[@]}" | cut -d' ' -f1 | sort -u); do
    grep -Eq "(^|, )$owner( |,|$)" <<<"$depends" && found=$owner
  done
  [ -n "$found" ] || fail "no package that Depends names brings the font family $family"
done < <(sed -n 's/^constexpr const char\* [A-Za-z]* = "\(.*\)";/\1/p' platform/richtext/FontMap.cpp)

echo "== package: start the installed program under Xvfb"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
[ -s "$scratch/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -n 1 "$scratch/display")
mkdir -m 0700 "$scratch/runtime"
(cd "$scratch" && XDG_RUNTIME_DIR=$scratch/runtime exec env -u QT_QPA_PLATFORM -u LD_LIBRARY_PATH /usr/bin/kitab) &
app=$!
started=$(date +%s%N)

# Prints the sizes of the program's visible windows, one WIDTHxHEIGHT a line.
windows() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
    xwininfo -id "$w" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
  done
}
ms() { echo $(( ($(date +%s%N) - started) / 1000000 )); }
# Waits for a window of SIZE until LIMIT ms; prints when the last look that
# missed it began (MISS, the first time given) and when the look that found
# it ended: the window showed between the two.
wait_for() { # SIZE LIMIT MISS
  local miss=$3 start
  while start=$(ms); [ "$start" -lt "$2" ]; do
    if windows | grep -qx "$1"; then
      echo "$miss $(ms)"
      return 0
    fi
    miss=$start
    sleep 0.05
  done
  return 1
}
if found=$(wait_for 552x316 15000 0); then
  read -r splash_miss splash_hit <<<"$found"
  echo "title picture 552x316 after $splash_miss to $splash_hit ms"
  menu_miss=$(ms)
  if windows | grep -qx 640x480; then
    fail "the main menu showed together with the title picture"
  elif found=$(wait_for 640x480 $((splash_hit + 8000)) "$menu_miss"); then
    read -r menu_miss menu_hit <<<"$found"
    echo "main menu 640x480 $((menu_miss - splash_hit)) to $((menu_hit - splash_miss)) ms after the title picture"
    # 3 s, with room for the timer's tick and a loaded machine.
    [ $((menu_hit - splash_miss)) -ge 2800 ] && [ $((menu_miss - splash_hit)) -le 4500 ] ||
      fail "the main menu did not come 3 s after the title picture"
  else
    fail "no 640x480 main menu within 8 s of the title picture; windows: $(windows | tr '\n' ' ')"
  fi
else
  fail "no 552x316 title picture within 15 s; windows: $(windows | tr '\n' ' ')"
fi

# Whatever the running program mapped must come with the package's
# dependencies, as on a machine that has nothing else. Qt's X11 plugin opens
# libXcursor (and with it libXrender) for themed cursors where it is there and
# draws X's own cursors where it is not.
apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts \
  --no-breaks --no-replaces --no-enhances kitab | grep -v '^[ <]' | sed 's/:.*//' | sort -u >"$scratch/closure"
mapfile -t mapped < <(awk '$6 ~ /^\// && $6 ~ /\.so(\.|$)|\.[ot]tf$/ {print $6}' "/proc/$app/maps" |
                      grep -v '^/usr/bin/kitab$' | sort -u)
owners "${mapped[@]}" >"$scratch/owners"
for file in "${mapped[@]}"; do
  owner=$(awk -v f="${file#/usr}" '$2 == f {print $1; exit}' "$scratch/owners")
  case $(basename "$file") in libXcursor.so.*|libXrender.so.*) continue ;; esac
  if [ -z "$owner" ] || ! grep -qx "$owner" "$scratch/closure"; then
    fail "the program loaded $file from '${owner:-no package}', which its dependencies do not bring"
  fi
done
echo "the program mapped ${#mapped[@]} libraries and fonts"

kill -TERM "$app"
code=0
wait "$app" || code=$?
app=
[ $code -eq 0 ] || fail "the program ended with $code after SIGTERM, not 0"

remove_installed
if dpkg-query -W -f='${Status}' kitab 2>/dev/null | grep -q 'ok installed' || [ -e /usr/bin/kitab ]; then
  fail "kitab is still installed after its removal"
fi
if [ $status -eq 0 ]; then
  echo "package check passed"
fi
exit $status
