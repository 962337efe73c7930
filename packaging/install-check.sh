#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a scratch folder, as a package would, and checks
# what a desktop finds there: the validators' verdicts on the desktop entry
# and the metainfo, and that every name they give leads to an installed file.
#   install-check.sh BUILD_DIR SCRATCH_DIR APP_ID
set -euo pipefail
build=$1 root=$2 id=$3

for tool in desktop-file-validate appstreamcli file readelf; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is missing; scripts/setup-debian.sh installs it"
    exit 1
  fi
done

status=0
fail() { echo "FAIL: $*"; status=1; }

rm -rf "$root"
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
usr=$root/usr
desktop=$usr/share/applications/$id.desktop
metainfo=$usr/share/metainfo/$id.metainfo.xml
echo "installed:"
(cd "$root" && find . -type f | sort)

[ -x "$usr/bin/kitab" ] || fail "no executable usr/bin/kitab"
if readelf -d "$usr/bin/kitab" | grep -Eq 'R(UN)?PATH'; then
  fail "the installed executable keeps a library search path: $(readelf -d "$usr/bin/kitab" | grep -E 'R(UN)?PATH')"
fi

# Hints count too: a clean entry gives no output at all.
if ! out=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$out" ]; then
  fail "desktop-file-validate: ${out:-exit status}"
fi
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
# The tree as a whole: the metainfo's launchable must find its desktop entry.
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"

key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
[ "$(key Icon)" = "$id" ] || fail "the desktop entry's icon is '$(key Icon)', not $id"
exec_name=$(key Exec | cut -d' ' -f1)
[ -x "$usr/bin/$exec_name" ] || fail "the desktop entry starts '$exec_name', which is not installed"

grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
binary=$(sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$metainfo")
[ -x "$usr/bin/$binary" ] || fail "the metainfo provides '$binary', which is not installed"

# The windows' title is the program file's name; the menu shows the same.
[ "$(key Name)" = "$exec_name" ] || fail "the desktop entry's name is '$(key Name)', the windows' title '$exec_name'"

grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "the metainfo has no MIT project_license"
releases=$(grep -c '<release ' "$metainfo")
news=$(grep -c '^[0-9][0-9.]* (' "$(dirname "$0")/../NEWS")
[ "$releases" -eq "$news" ] || fail "the metainfo lists $releases releases, NEWS $news"

# Each icon is a PNG with alpha of the size its folder names, the scalable
# one an SVG; 48 x 48 must be there.
[ -f "$usr/share/icons/hicolor/48x48/apps/$id.png" ] || fail "no 48x48 icon"
for icon in "$usr"/share/icons/hicolor/*/apps/*; do
  size=$(basename "$(dirname "$(dirname "$icon")")")
  if [ "$size" = scalable ]; then
    [ "$(basename "$icon")" = "$id.svg" ] || fail "a scalable icon not named $id.svg: $icon"
    file -b "$icon" | grep -q "^SVG Scalable Vector Graphics image" || fail "$icon is no SVG: $(file -b "$icon")"
    continue
  fi
  [ "$(basename "$icon")" = "$id.png" ] || fail "an icon not named $id.png: $icon"
  file -b "$icon" | grep -q "^PNG image data, ${size/x/ x }," ||
    fail "$icon is not a $size PNG: $(file -b "$icon")"
done

for page in man1/kitab.1 ar/man1/kitab.1; do
  [ -s "$usr/share/man/$page" ] || fail "no manual page $page"
done

[ $status -eq 0 ] && echo "install check passed"
exit $status
