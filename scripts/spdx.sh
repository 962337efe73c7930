#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Gives every source file of the tree its licence line, in the comment form
# of its kind: after the shebang of a script, after the XML declaration of
# the metainfo (whose data is CC0-1.0, as it says itself). Files that have
# one are left as they are, so it may run again at any time. With --check,
# changes nothing and fails naming the files that lack it.
#
# The sample edition's sources (resources/, the worked example's texts) and
# the fuzz seeds are data that passes byte for byte into what is built, and
# are covered by LICENSE and debian/copyright instead.
#   scripts/spdx.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
[ "${1:-}" = --check ] && check=1

tag=SPDX-License-Identifier

# The comment line for a file, and whether it goes after the first line;
# nothing for a file that takes none.
comment_for() { # PATH -> "AFTER_FIRST_LINE TEXT"
  case $1 in
    resources/* | publishing/example/* | fuzz/seeds/* | docs/* | *.md | *.png) ;;
    debian/changelog | debian/copyright | debian/source/format | LICENSE | NEWS) ;;
    *.metainfo.xml.in) echo "1 <!-- $tag: CC0-1.0 -->" ;;
    *.cpp | *.h | *.c) echo "0 // $tag: MIT" ;;
    *.1.in) echo "0 .\\\" $tag: MIT" ;;
    *.sh | *.py | .ci/run | debian/rules) echo "shebang # $tag: MIT" ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | *.supp | *.dict | *.desktop.in | debian/control)
      echo "0 # $tag: MIT" ;;
  esac
}

missing=()
while IFS= read -r -d '' file; do
  [ -f "$file" ] || continue
  rule=$(comment_for "$file")
  [ -n "$rule" ] || continue
  head -n 5 "$file" | grep -q "$tag:" && continue
  if [ $check -eq 1 ]; then
    missing+=("$file")
    continue
  fi
  where=${rule%% *} text=${rule#* }
  [ "$where" = shebang ] && { head -n 1 "$file" | grep -q '^#!' && where=1 || where=0; }
  if [ "$where" = 1 ]; then
    { head -n 1 "$file"; printf '%s\n' "$text"; tail -n +2 "$file"; } >"$file.spdx"
  else
    { printf '%s\n' "$text"; cat "$file"; } >"$file.spdx"
  fi
  chmod --reference="$file" "$file.spdx"
  mv "$file.spdx" "$file"
  echo "added: $file"
done < <(git ls-files -z)

if [ ${#missing[@]} -gt 0 ]; then
  echo "FAIL: no $tag line (scripts/spdx.sh adds it):"
  printf '  %s\n' "${missing[@]}"
  exit 1
fi
