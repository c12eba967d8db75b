#!/usr/bin/env bash
# Batch output opened in a real spreadsheet engine: the program runs a pair-5
# batch file through plain mode (quoted IDs with blanks and commas, a missing
# salinity, a missing given value, a sample without solution, flag Y), then
# gnumeric's ssconvert imports the CSV as a user's spreadsheet would and saves
# it as Gnumeric XML, which lists every cell with its row, column and type.
# Each sample must land in one row, each value in its own column as a number;
# an ID with a comma is written in double quotes and stays one column.
#
# Usage: bash spreadsheet.sh path/to/ventiq
set -euo pipefail

ventiq=$(realpath "${1:?usage: spreadsheet.sh path/to/ventiq}")
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
fixture=$src/tests/fixtures/spreadsheet/samples.inp

fail() { echo "FAIL: $*" >&2; exit 1; }

if ! command -v ssconvert > /dev/null; then
  echo "SKIP: ssconvert is missing (apt-get install --no-install-recommends gnumeric)"
  exit 0
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/ventiq-spreadsheet-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
cp "$fixture" "$tmp/samples.inp"

# Enter at the banner, the three general pages and the help menu; item 1,
# batch-input mode, Enter; pair 5 (TC, fCO2); input, output, 1 header line,
# 1 ID field, MVD -9, flag Y, confirm; one extra header line, Enter; n.
answers=('' '' '' '' '' 1 2 '' 5 samples.inp samples.csv 1 1 -9 Y Y
         'Imported by the spreadsheet check' '' n)
status=0
(cd "$tmp" && printf '%s\n' "${answers[@]}" | "$ventiq" > screens.txt 2> stderr.txt) || status=$?
((status == 0)) || fail "exit status $status: $(cat "$tmp/stderr.txt")"
[[ -f $tmp/samples.csv ]] || fail "no output file (last screens: $(tail -30 "$tmp/screens.txt"))"

# An ID with a comma inside is written in double quotes, so that the comma is
# part of the text and not a column separator.
sed -n 5p "$tmp/samples.csv" | grep -q '^"Station 1, cast 2", 35,' ||
  fail "first result line: $(sed -n 5p "$tmp/samples.csv")"

# Import as comma-separated text with the double quote as text delimiter
# (ssconvert's CSV importer), save with every cell's row, column and type.
# The C locale reads the decimal point as a user in a decimal-comma locale
# does after choosing English for the columns; HOME keeps the converter's
# settings out of the user's own.
HOME=$tmp LC_ALL=C ssconvert --export-type=Gnumeric_XmlIO:sax:0 "$tmp/samples.csv" "$tmp/samples.xml" \
  > "$tmp/ssconvert.log" 2>&1 || fail "ssconvert: $(cat "$tmp/ssconvert.log")"

# One line per cell: row, column, type (40 number, 60 text), value.
sed -n 's|.*<gnm:Cell Row="\([0-9]*\)" Col="\([0-9]*\)" ValueType="\([0-9]*\)"[^>]*>\(.*\)</gnm:Cell>.*|\1\t\2\t\3\t\4|p' \
  "$tmp/samples.xml" | sed 's/&quot;/"/g; s/&lt;/</g; s/&gt;/>/g; s/&amp;/\&/g' > "$tmp/cells.tsv"
[[ -s $tmp/cells.tsv ]] || fail "no cells in the converted sheet"

# Expected rows after the label row. IDs (";" between the columns an ID takes),
# then the nine values as read, the flag, and what the results must be:
# "ok" computed values, "nosolution" -999 throughout, "missing" the MVD throughout.
expected='Station 1, cast 2|35|1.5|10|20|0|5|0|2100|400|0|ok
North Sea 4|-9|0.5|5|15|0|2|1000|2050|350|-9|ok
Gas, too much|34.5|0|0|25|10|25|10|2000|150000|-999|nosolution
Fram Strait|33.2|0.8|12|1|0|1|3000|2150|-9|-9|missing
Deep, 4000 m|36|2|40|28|0|4|4000|1950|300|0|ok'
labels='ID1 Sal TP TSi Tinp Pinp Tout Pout TC fCO2inp TA pHinp pHout fCO2out OmegaCainp OmegaArinp OmegaCaout OmegaArout HCO3inp CO3inp HCO3out CO3out MVFlag'

awk -F'\t' -v expected="$expected" -v labels="$labels" '
  function trim(s) { gsub(/^ +| +$/, "", s); return s }
  function near(a, b) { return (a - b <= 1e-6 * (b < 0 ? -b : b) + 1e-9) && (b - a <= 1e-6 * (b < 0 ? -b : b) + 1e-9) }
  function bad(msg) { print "FAIL: " msg > "/dev/stderr"; failed = 1 }
  # Plausible ranges of the computed columns, by label.
  function inrange(label, v) {
    if (label ~ /^pH/) return v > 7 && v < 9
    if (label == "TA") return v > 1900 && v < 2700
    if (label ~ /^fCO2/) return v > 10 && v < 5000
    if (label ~ /^Omega/) return v > 0 && v < 10
    if (label ~ /^HCO3/) return v > 1300 && v < 2150
    if (label ~ /^CO3/) return v > 20 && v < 400
    return 0
  }
  { type[$1, $2] = $3; value[$1, $2] = $4; if ($1 > lastRow) lastRow = $1
    if (!(($1) in width) || $2 + 1 > width[$1]) width[$1] = $2 + 1 }
  END {
    nlabels = split(labels, label, " ")
    for (r = 0; r <= lastRow; r++) if (trim(value[r, 0]) == "ID1") { labelRow = r; break }
    if (labelRow == "") { bad("no label row starting with ID1"); exit 1 }
    if (width[labelRow] != nlabels) bad("label row has " width[labelRow] " columns, expected " nlabels)
    for (c = 0; c < nlabels; c++)
      if (trim(value[labelRow, c]) != label[c + 1]) bad("label column " c + 1 ": \"" value[labelRow, c] "\", expected " label[c + 1])
    nrows = split(expected, row, "\n")
    if (lastRow != labelRow + nrows) bad((lastRow - labelRow) " result rows, expected " nrows)
    for (i = 1; i <= nrows; i++) {
      r = labelRow + i
      split(row[i], f, "|")
      nids = split(f[1], id, ";")
      if (width[r] != nids + 22) bad("row " r + 1 ": " width[r] " columns, expected " nids + 22)
      for (c = 0; c < nids; c++)
        if (type[r, c] != 60 || trim(value[r, c]) != id[c + 1])
          bad("row " r + 1 ", ID column " c + 1 ": \"" value[r, c] "\", expected \"" id[c + 1] "\"")
      # Every value after the IDs is a number in a column of its own.
      for (c = nids; c < nids + 22; c++)
        if (type[r, c] != 40) bad("row " r + 1 ", column " c + 1 " (" label[c - nids + 2] ") is not a number: \"" value[r, c] "\"")
      # The nine values as read.
      for (k = 0; k < 9; k++)
        if (!near(value[r, nids + k], f[k + 2])) bad("row " r + 1 ", " label[k + 2] ": " value[r, nids + k] ", expected " f[k + 2])
      if (!near(value[r, nids + 21], f[11])) bad("row " r + 1 ", MVFlag: " value[r, nids + 21] ", expected " f[11])
      # The twelve results: TA and pHinp at input conditions, then the rest.
      for (k = 9; k < 21; k++) {
        v = value[r, nids + k] + 0; name = label[k + 2]
        if (f[12] == "nosolution" && !near(v, -999)) bad("row " r + 1 ", " name ": " v ", expected -999")
        if (f[12] == "missing" && !near(v, -9)) bad("row " r + 1 ", " name ": " v ", expected the MVD -9")
        if (f[12] == "ok" && !inrange(name, v)) bad("row " r + 1 ", " name ": " v " is not a plausible " name)
      }
    }
    exit failed
  }' "$tmp/cells.tsv" || fail "the sheet does not hold one sample per row, one value per column"

# The command's csv of the same file: the row of column names, then one row
# per sample with the ID in the first column as text, the flag in the 23rd,
# the fits out of range in the 24th,
# and every other value, where there is one, a number (a missing value is an
# empty cell).
"$ventiq" batch --pair 5 --format csv -o "$tmp/command.csv" "$tmp/samples.inp" ||
  fail "ventiq batch --format csv: exit status $?"
HOME=$tmp LC_ALL=C ssconvert --export-type=Gnumeric_XmlIO:sax:0 "$tmp/command.csv" "$tmp/command.xml" \
  > "$tmp/ssconvert.log" 2>&1 || fail "ssconvert of the command's csv: $(cat "$tmp/ssconvert.log")"
sed -n 's|.*<gnm:Cell Row="\([0-9]*\)" Col="\([0-9]*\)" ValueType="\([0-9]*\)"[^>]*>\(.*\)</gnm:Cell>.*|\1\t\2\t\3\t\4|p' \
  "$tmp/command.xml" > "$tmp/command.tsv"
awk -F'\t' -v ids='Station 1, cast 2|North Sea 4|Gas, too much|Fram Strait|Deep, 4000 m' '
  function bad(msg) { print "FAIL: csv " msg > "/dev/stderr"; failed = 1 }
  { if ($1 > last) last = $1; if ($2 + 1 > width[$1]) width[$1] = $2 + 1; type[$1, $2] = $3; value[$1, $2] = $4 }
  END {
    n = split(ids, id, "|")
    if (last != n) bad(last " rows after the names, expected " n)
    if (value[0, 0] != "ID1" || value[0, 22] != "MVFlag" || value[0, 23] != "range_flags")
      bad("column names: " value[0, 0] " ... " value[0, 22] " " value[0, 23])
    # The 24th column, range_flags, is text where a sample lies outside a
    # fit'"'"'s published range and empty (no cell) elsewhere.
    if (width[0] != 24) bad("the names take " width[0] " columns")
    for (r = 1; r <= last; r++) if (width[r] != 23 && width[r] != 24) bad("row " r + 1 " has " width[r] " columns")
    for (r = 1; r <= n; r++) {
      if (type[r, 0] != 60 || value[r, 0] != id[r]) bad("row " r + 1 " ID: " value[r, 0])
      for (c = 1; c < 23; c++) if ((r, c) in type && type[r, c] != 40) bad("row " r + 1 " column " c + 1 ": " value[r, c])
      if ((r, 23) in type && type[r, 23] != 60) bad("row " r + 1 " range_flags: " value[r, 23])
    }
    exit failed
  }' "$tmp/command.tsv" || fail "the command's csv does not hold one sample per row, one value per column"

echo "PASS: every sample in one row, every value in its own column"
