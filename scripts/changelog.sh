#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes debian/changelog from NEWS, where every release is written once:
# "VERSION (DATE)", then its "- " items, continued on lines indented by two
# spaces. With --check, writes nothing and fails when debian/changelog is
# not what NEWS gives, naming the difference.
#   scripts/changelog.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."

maintainer=$(sed -n 's/^Maintainer: //p' debian/control)
[ -n "$maintainer" ] || { echo "FAIL: debian/control names no Maintainer"; exit 1; }

changelog() {
  local line first=1 version date
  while IFS= read -r line || [ -n "$line" ]; do
    if [[ $line =~ ^([0-9][0-9.]*)\ \(([0-9]{4}-[0-9]{2}-[0-9]{2})\)$ ]]; then
      [ $first -eq 1 ] || printf '\n -- %s  %s\n\n' "$maintainer" "$(date -u -R -d "$date 12:00")"
      version=${BASH_REMATCH[1]} date=${BASH_REMATCH[2]} first=0
      printf 'kitab (%s) unstable; urgency=medium\n\n' "$version"
    elif [[ $line =~ ^-\ (.*)$ ]]; then
      printf '  * %s\n' "${BASH_REMATCH[1]}"
    elif [[ $line =~ ^\ \ +(.*)$ ]]; then
      printf '    %s\n' "${BASH_REMATCH[1]}"
    elif [ -n "$line" ]; then
      echo "FAIL: NEWS: a line that is no release, item or continuation: '$line'" >&2
      return 1
    fi
  done <NEWS
  [ $first -eq 0 ] || { echo "FAIL: NEWS names no release" >&2; return 1; }
  printf '\n -- %s  %s\n' "$maintainer" "$(date -u -R -d "$date 12:00")"
}

made=$(changelog)
if [ "${1:-}" = --check ]; then
  if ! diff -u debian/changelog <(printf '%s\n' "$made"); then
    echo "FAIL: debian/changelog is not what NEWS gives; run scripts/changelog.sh"
    exit 1
  fi
else
  printf '%s\n' "$made" >debian/changelog
fi
