#!/bin/bash
# Usage: kit_commands.sh TL2KIT WORKDIR DEMO_DATA. Checks outputs, not only exit codes.
set -u
kit=$1
work=$2
data=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }

"$kit" demo "$work/demo" || fail "demo exited $?"
content="$work/demo/tl#2.exe"
[ "$(stat -c %s "$content")" = 1774549 ] || fail "demo content file is not 1774549 bytes"

"$kit" verify "$content" > "$work/verify.txt" || fail "verify of the demo exited $?"
[ "$(head -1 "$work/verify.txt")" = ok ] || fail "verify did not say ok: $(cat "$work/verify.txt")"
grep -q "pages: 566, page breaks: 566" "$work/verify.txt" || fail "verify summary lacks the pages"

"$kit" list "$content" > "$work/list.txt" || fail "list exited $?"
[ "$(wc -l < "$work/list.txt")" = 157 ] || fail "list did not give 157 lines"
grep -q "^157  article" "$work/list.txt" || fail "list lacks item 157"
grep -q "^ 13  picture  640x480" "$work/list.txt" || fail "list lacks the size of item 13"

# A damaged copy: truncated. One problem line, exit 1.
head -c 1000000 "$content" > "$work/short.exe"
"$kit" verify "$work/short.exe" > "$work/short.txt" && fail "verify accepted a truncated file"
grep -q "^truncated: 1000000" "$work/short.txt" || fail "no truncation line: $(cat "$work/short.txt")"

# Appended bytes: still ok, with a note.
cp "$content" "$work/long.exe" && printf 'xyz' >> "$work/long.exe"
"$kit" verify "$work/long.exe" > "$work/long.txt"
# The appended bytes shift the picture area, so the last pictures lose their ends: not ok, but
# the note comes first.
grep -q "3 bytes appended" "$work/long.txt" || fail "no note of the appended bytes"

# list refuses a file whose picture area, always its last 632785 bytes, is not where the layout
# puts it (bytes appended or missing), as verify does, rather than list the sizes it finds there.
printf 'x' > "$work/one.bin"
cat "$content" "$work/one.bin" > "$work/one_more.exe"
head -c -5 "$content" > "$work/five_less.exe"
for case in "long.exe:3 bytes longer" "one_more.exe:1 byte longer" "five_less.exe:5 bytes shorter"; do
  file=${case%%:*}
  "$kit" list "$work/$file" > "$work/list_out.txt" 2> "$work/list_err.txt" &&
    fail "list of $file exited 0"
  [ -s "$work/list_out.txt" ] && fail "list of $file printed a list: $(head -3 "$work/list_out.txt")"
  grep -q "^tl2kit list: .*$file is ${case#*:} than the layout's 1774549 bytes.* picture area.* not where the layout puts it" \
    "$work/list_err.txt" || fail "list of $file: $(cat "$work/list_err.txt")"
done
# Bytes put before the picture area leave it at the end of the file: listed as they are.
{ head -c 1141764 "$content"; printf 'padding'; tail -c 632785 "$content"; } > "$work/padded.exe"
"$kit" list "$work/padded.exe" > "$work/padded.txt" || fail "list of a padded file exited $?"
grep -q "^ 13  picture  640x480" "$work/padded.txt" || fail "padded list lacks the size of item 13"
grep -q "^  9  article   1 page     789 bytes" "$work/list.txt" || fail "list of a one-page article"

# lint: the demo's articles pass; with item 9's page copied over item 11's (both one page of 789
# bytes) every sentence of item 9 stands twice.
"$kit" lint "$content" > "$work/lint.txt" || fail "lint of the demo exited $?: $(head -3 "$work/lint.txt")"
grep -Eq "^ok: ([0-9]+) sentences longer than 30 characters, \1 distinct$" "$work/lint.txt" ||
  fail "lint summary: $(cat "$work/lint.txt")"
offset_of() {
  awk -v item="$1" '$2 == "article" { if ($1 == item) { print 640688 + sum; exit } sum += $5 }' \
    "$work/list.txt"
}
cp "$content" "$work/twice.exe"
dd if="$content" of="$work/twice.exe" bs=1 skip="$(offset_of 9)" seek="$(offset_of 11)" count=789 \
  conv=notrunc status=none
"$kit" lint "$work/twice.exe" > "$work/twice.txt" && fail "lint passed a copied page"
grep -q '^item 11, page 1: ".*" stands also in item 9, page 1$' "$work/twice.txt" ||
  fail "lint of the copied page: $(head -3 "$work/twice.txt")"

# demo --check with a writer's data folder: two articles a line too long, that line the same in
# both, are named with their problems, and demo writes nothing from such data.
cp -r "$data" "$work/data"
for item in 009 011; do
  sed -i -e '$a\' "$work/data/articles/$item.txt"
  echo "=Ez a mondat szandekosan all ket cikkben is." >> "$work/data/articles/$item.txt"
done
"$kit" demo --check --data "$work/data" > "$work/check.txt" && fail "check passed broken articles"
grep -q "^item 9: 834 bytes, 45 bytes over the 789 its pages are planned for$" "$work/check.txt" ||
  fail "check of item 9: $(grep '^item 9' "$work/check.txt")"
grep -q '^item 11, page 1: "Ez a mondat szandekosan all ket cikkben is." stands also in item 9, page 1$' \
  "$work/check.txt" ||
  fail "check of item 11: $(grep '^item 11' "$work/check.txt")"
grep -q "^item 2: ok, 2 pages, 1780 bytes$" "$work/check.txt" || fail "check of item 2"
grep -q "^128 of 130 articles ready" "$work/check.txt" || fail "check summary: $(tail -1 "$work/check.txt")"
"$kit" demo "$work/broken" --data "$work/data" 2> "$work/broken.txt" && fail "demo of broken data"
grep -q "^tl2kit demo: item 9: .* more problems of the articles; tl2kit demo --check lists them)$" \
  "$work/broken.txt" || fail "demo of broken data: $(cat "$work/broken.txt")"
[ -e "$work/broken/tl#2.exe" ] && fail "demo wrote a content file from broken data"
"$kit" demo --check --data "$data" > /dev/null || fail "check of the demo's own data"

# pack: an empty source folder fails with one "tl2kit pack: " line and exit 1.
mkdir -p "$work/empty"
"$kit" pack "$work/empty" "$work/out.exe" 2> "$work/pack.txt" && fail "pack of an empty folder succeeded"
[ "$(wc -l < "$work/pack.txt")" = 1 ] || fail "pack gave not one line: $(cat "$work/pack.txt")"
grep -q "^tl2kit pack: .*program.exe" "$work/pack.txt" || fail "pack error: $(cat "$work/pack.txt")"
[ -e "$work/out.exe" ] && fail "pack wrote a file although it failed"
for command in pack verify list lint demo; do
  "$kit" "$command" --help > /dev/null || fail "$command --help"
done
echo "kit commands: ok"
