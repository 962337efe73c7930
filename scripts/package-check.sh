#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian source package and, from it, the binary package as a
# distribution would (dpkg-buildpackage in a clean copy of the tree, with
# the distribution's build flags), holds both to lintian and the executable
# to hardening-check, reads the package's control data and file list,
# installs it on this machine, starts the installed program under Xvfb up to
# its main menu, ends it and removes the package again, with every package
# the install brought in.
#   scripts/package-check.sh [BUILD_DIR]        (as root, or with sudo)
# BUILD_DIR holds the scratch folder. The package is built without its
# tests (nocheck): the caller runs them on its own build.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)
mkdir -p "${1:-build/release}"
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

arch=$(dpkg --print-architecture)
bash scripts/changelog.sh --check

echo "== package: build the source package and the binary package"
rm -rf "$build/package"
mkdir -p "$build/package"
scratch=$(mktemp -d "$build/package/check.XXXXXX")
# The files of the tree as they stand, changes not yet committed included.
while IFS= read -r -d '' file; do
  [ -e "$file" ] && printf '%s\0' "$file"
done < <(git ls-files -z --cached --others --exclude-standard) |
  tar --null -T - -cf - | tar -xf - -C "$scratch" --one-top-level=kitab
mkdir "$scratch/out"
(cd "$scratch" && dpkg-source -b kitab >/dev/null && mv kitab_*.dsc kitab_*.tar.* out/)
log=$scratch/build.log
if ! (cd "$scratch/kitab" &&
      DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" dpkg-buildpackage -us -uc -b >"$log" 2>&1); then
  tail -n 40 "$log"
  echo "FAIL: dpkg-buildpackage"
  exit 1
fi
mv "$scratch"/kitab_*.deb "$scratch"/kitab_*.changes "$scratch/out/"
deb=$(echo "$scratch"/out/kitab_*_"$arch".deb)
dsc=$(echo "$scratch"/out/kitab_*.dsc)
[ -f "$deb" ] || { echo "FAIL: dpkg-buildpackage made no package"; exit 1; }
id=$(sed -n 's/^KITAB_APP_ID:[A-Z]*=//p' "$scratch"/kitab/obj-*/CMakeCache.txt)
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

echo "== package: lintian --pedantic on $(basename "$deb") and $(basename "$dsc")"
# Any error or warning fails; the information and pedantic tags are shown.
lintian_out=$(lintian --pedantic --tag-display-limit 0 "$deb" "$dsc" 2>&1 | grep -v '^running with root privileges' || true)
[ -z "$lintian_out" ] || echo "$lintian_out"
if grep -q '^[EW]: ' <<<"$lintian_out"; then
  fail "lintian reports errors or warnings"
fi

dpkg-deb -x "$deb" "$scratch/root"
ar t "$deb" | grep -qx 'data\.tar\.xz' ||
  fail "the package's data is not compressed with xz: $(ar t "$deb" | tr '\n' ' ')"
[ -s "$scratch/root/usr/share/doc/kitab/copyright" ] || fail "the package has no copyright file"
[ "$(dpkg-deb -f "$deb" Version)" = "$(sed -n '1s/^\([0-9][0-9.]*\) .*/\1/p' NEWS)" ] ||
  fail "the package's version $(dpkg-deb -f "$deb" Version) is not the newest of NEWS"

echo "== package: control data and files of $(basename "$deb")"
dpkg-deb -I "$deb"
[ "$(dpkg-deb -f "$deb" Package)" = kitab ] || fail "the package is not named kitab"
depends=$(dpkg-deb -f "$deb" Depends)
# The libraries the executable links and the fonts the font table names
# (their one list).
mapfile -t font_packages < <(awk '!/^#/ && NF { print $2 }' "$source_dir/platform/richtext/fonts.txt" | sort -u)
for need in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 zlib1g libdeflate0 libjpeg62-turbo libpng16-16 \
            "${font_packages[@]}"; do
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
            ./usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/"$id".png \
            ./usr/share/icons/hicolor/scalable/apps/"$id".svg ./usr/share/man/{,ar/}man1/kitab.1.gz \
            ./usr/share/doc/kitab/copyright ./usr/share/doc/kitab/changelog.gz; do
  grep -qx "$path" "$scratch/files" || fail "the package lacks $path"
done
grep -v '^\./usr/' "$scratch/files" | grep -vx '\./' && fail "paths outside /usr"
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

# The five that Debian 12's build flags bring: PIE, stack protector,
# fortified functions, RELRO and immediate binding. Its flags have no
# control-flow protection yet.
echo "== package: hardening-check of the installed program"
hardening-check --nocfprotection /usr/bin/kitab || fail "hardening-check"

# The manual page, in English and, for an Arabic reader, in Arabic.
for lang in en ar; do
  page=$(man -L "$lang" -w kitab 2>/dev/null || true)
  want=/usr/share/man/man1/kitab.1.gz
  [ $lang = en ] || want=/usr/share/man/$lang/man1/kitab.1.gz
  [ "$page" = "$want" ] || fail "man -L $lang kitab finds '${page:-nothing}', not $want"
  warnings=$(MANWIDTH=80 man -L "$lang" --warnings kitab 2>&1 >/dev/null || true)
  [ -z "$warnings" ] || fail "man -L $lang kitab: $warnings"
done

# Families of the font list: each must come from a package that Depends names.
while IFS= read -r family; do
  mapfile -t fonts < <(fc-list --format '%{file}\n' ":family=$family")
  found=
  for owner in $(owners "${fonts[@]}" | cut -d' ' -f1 | sort -u); do
    grep -Eq "(^|, )$owner( |,|$)" <<<"$depends" && found=$owner
  done
  [ -n "$found" ] || fail "no package that Depends names brings the font family $family"
done < <(sed -n 's/^[A-Za-z][A-Za-z]*[[:space:]][[:space:]]*[^[:space:]][^[:space:]]*[[:space:]][[:space:]]*//p' platform/richtext/fonts.txt)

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
# draws X's own cursors where it is not; it loads the SVG image plugin (and
# with it libQt6Svg) where the building of the package brought it, and reads
# the program's pictures without it.
apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts \
  --no-breaks --no-replaces --no-enhances kitab | grep -v '^[ <]' | sed 's/:.*//' | sort -u >"$scratch/closure"
mapfile -t mapped < <(awk '$6 ~ /^\// && $6 ~ /\.so(\.|$)|\.[ot]tf$/ {print $6}' "/proc/$app/maps" |
                      grep -v '^/usr/bin/kitab$' | sort -u)
owners "${mapped[@]}" >"$scratch/owners"
for file in "${mapped[@]}"; do
  owner=$(awk -v f="${file#/usr}" '$2 == f {print $1; exit}' "$scratch/owners")
  case $(basename "$file") in libXcursor.so.*|libXrender.so.*|libqsvg.so|libQt6Svg.so.*) continue ;; esac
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
