#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The worked example of docs/publishing.md: turns the example book's plain
# texts into Writer documents, exports them with LibreOffice (chapters as RTF,
# pages as HTML recoded to windows-1256), adds the book's chapter titles,
# builds kitab around that folder in a build folder of its own and checks
# that the program carries the book, and that a change to the folder builds
# it again.
#   scripts/publisher-example.sh [OUT_DIR]      (default build/publisher-example)
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p "${1:-build/publisher-example}"
out=$(cd "${1:-build/publisher-example}" && pwd)
sources=publishing/example
export_dir=$out/export
book=$out/book
build=$out/build

soffice=$(command -v soffice || true)
[ -n "$soffice" ] || { echo "FAIL: soffice is missing; scripts/setup-debian.sh installs it"; exit 1; }

# One paragraph of a flat Writer document: the first line of a text is its
# heading, a line in Latin letters runs left to right, the rest right to left.
paragraph() { # STYLE TEXT
  local text=${2//&/&amp;}
  text=${text//</&lt;}
  text=${text//>/&gt;}
  printf '<text:p text:style-name="%s">%s</text:p>\n' "$1" "$text"
}
writer_document() { # TEXT_FILE
  cat <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
  xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
  office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls>
<style:font-face style:name="Simplified Arabic" svg:font-family="'Simplified Arabic'"/>
<style:font-face style:name="Times New Roman" svg:font-family="'Times New Roman'" style:font-family-generic="roman"/>
</office:font-face-decls>
<office:automatic-styles>
<style:style style:name="H" style:family="paragraph"><style:paragraph-properties fo:text-align="center" style:writing-mode="rl-tb"/><style:text-properties style:font-name-complex="Simplified Arabic" style:font-size-complex="18pt" style:font-weight-complex="bold" style:language-complex="ar" style:country-complex="SA"/></style:style>
<style:style style:name="P" style:family="paragraph"><style:paragraph-properties fo:text-align="end" style:writing-mode="rl-tb"/><style:text-properties style:font-name-complex="Simplified Arabic" style:font-size-complex="16pt" style:language-complex="ar" style:country-complex="SA"/></style:style>
<style:style style:name="L" style:family="paragraph"><style:paragraph-properties fo:text-align="start" style:writing-mode="lr-tb"/><style:text-properties style:font-name="Times New Roman" fo:font-size="12pt"/></style:style>
</office:automatic-styles>
<office:body><office:text>
EOF
  local line style=H
  while IFS= read -r line; do
    if [ "$style" != H ]; then
      style=P
      [[ $line =~ ^[A-Za-z] ]] && style=L
    fi
    paragraph "$style" "$line"
    style=P
  done <"$1"
  echo '</office:text></office:body></office:document>'
}

echo "== publisher's example: export the book with LibreOffice"
rm -rf "$export_dir" "$book"
mkdir -p "$export_dir/chapters" "$export_dir/pages" "$book"
for n in $(seq 10); do
  writer_document "$sources/trial$n.txt" >"$export_dir/chapters/trial$n.fodt"
done
for k in 1 2 3; do
  writer_document "$sources/first$k.txt" >"$export_dir/pages/first$k.fodt"
done
# A profile of its own, so that no other LibreOffice run interferes.
office=(timeout 300 "$soffice" --headless --norestore "-env:UserInstallation=file://$export_dir/profile")
"${office[@]}" --convert-to rtf --outdir "$book" "$export_dir"/chapters/*.fodt >"$export_dir/log" 2>&1
"${office[@]}" --convert-to 'htm:HTML (StarWriter)' --outdir "$export_dir" "$export_dir"/pages/*.fodt >>"$export_dir/log" 2>&1
# Writer saves HTML as UTF-8; the pages go into the program in windows-1256.
for k in 1 2 3; do
  iconv -f UTF-8 -t WINDOWS-1256 "$export_dir/first$k.htm" |
    sed 's/charset=utf-8/charset=windows-1256/I' >"$book/first$k.htm"
  grep -q 'charset=windows-1256' "$book/first$k.htm" || { echo "FAIL: first$k.htm declares no windows-1256"; exit 1; }
done
cp "$sources/titles.txt" "$book/titles.txt"
ls -l "$book"

echo "== publisher's example: build kitab around the book"
cmake --preset edition -B "$build" -DKITAB_BOOK_DIR="$book" >/dev/null
cmake --build "$build" -j "$(nproc)" --target kitab kitab-reader-probe

echo "== publisher's example: check the built program"
status=0
fail() { echo "FAIL: $*"; status=1; }
for n in $(seq 10); do
  cmp -s "$build/edition/inflated/trial$n.rtf" "$book/trial$n.rtf" || fail "chapter $n is not the exported trial$n.rtf"
done
for k in 1 2 3; do
  cmp -s "$build/edition/HTM.FIRST$k" "$book/first$k.htm" || fail "page $k is not the exported first$k.htm"
done

# The reader lists the book's own titles and shows for each chapter the
# text it was written from.
runtime=$(mktemp -d)
probe() { # TITLES_FILE
  { echo "== titles"; cat "$1"; for n in $(seq 10); do echo "== chapter $n"; cat "$sources/trial$n.txt"; done; } >"$out/expected.txt"
  XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=offscreen timeout 60 "$build/publishing/kitab-reader-probe" \
    >"$out/reader.txt" 2>"$out/reader.log" || fail "the reader probe failed: $(cat "$out/reader.log")"
  diff -u "$out/expected.txt" "$out/reader.txt" || fail "the reader does not show the book's titles and text"
}
probe "$sources/titles.txt"

# A changed title, and a file added to the folder or taken from it, build
# the edition again at the next build: without titles.txt it carries no
# titles, and the program shows its own.
rebuild() { cmake --build "$build" -j "$(nproc)" --target kitab kitab-reader-probe >"$out/rebuild.log" 2>&1 || fail "rebuild: $(cat "$out/rebuild.log")"; }
sed '3s/.*/الفصل الثاني: الشجر والثمر/' "$sources/titles.txt" >"$book/titles.txt"
rebuild
cmp -s "$build/edition/TXT.TITLES" "$book/titles.txt" || fail "a changed titles.txt did not rebuild the edition"
probe "$book/titles.txt"
stamp() { stat -c %.9Y "$build/edition/RTF.TRIAL1"; }
before=$(stamp)
# Added as an archive or a copy keeping times brings it: older than the edition.
echo "notes of the publisher's own" >"$book/notes.txt"
touch -d '2 days ago' "$book/notes.txt"
rebuild
[ "$(stamp)" != "$before" ] || fail "a file added to the book folder did not rebuild the edition"
rm "$book/notes.txt" "$book/titles.txt"
rebuild
[ ! -s "$build/edition/TXT.TITLES" ] || fail "taking titles.txt away did not rebuild the edition"
cp "$sources/titles.txt" "$book/titles.txt"
rebuild
probe "$sources/titles.txt"

# The program itself starts with that book and ends cleanly when told to.
XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=offscreen timeout --preserve-status -s TERM 2 "$build/app/kitab" ||
  fail "the built kitab did not run until SIGTERM and end with 0"
rm -rf "$runtime"

if [ $status -eq 0 ]; then
  echo "publisher's example passed: ten chapters and three pages from LibreOffice in the program"
fi
exit $status
