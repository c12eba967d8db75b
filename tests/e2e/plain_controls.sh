#!/usr/bin/env bash
# Control characters taken from a batch input file, in plain mode: an ID that
# holds ESC, BEL, CR, DEL and a two-byte UTF-8 letter. Standard output (the
# screen dumps) never carries them raw: the screen shows each control
# character as a blank and each byte outside ASCII as '?', as the terminal
# does. The output file keeps the ID byte for byte: it equals, byte for byte,
# the file of the same run with a plain ID, once that ID is put back.
set -euo pipefail

program=$(realpath "${1:?usage: plain_controls.sh path/to/ventiq}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The ID: "A", ESC "[2J" (clear screen), BEL, "x", CR, "B", DEL, e-acute in UTF-8.
hostile_id=$'A\e[2J\ax\rB\x7f\xc3\xa9'
shown_id='A [2J x B ??'
plain_id='PLAIN'
sample=', 35, 0, 0, 20, 0, 5, 0, 2300, 2100'

# Banner, three information pages and the topic menu; batch-input mode; pair
# 1; the set-up dialog; no extra header lines; N at "ANOTHER? (Y): ".
run_batch() {
  local name=$1 id=$2
  printf 'header\r\n"%s"%s\r\n' "$id" "$sample" >"$name.inp"
  printf '%s\n' '' '' '' '' '' 1 2 '' 1 "$name.inp" "$name.out" 1 1 -9 Y Y '' n >"$name.answers"
  local status=0
  "$program" <"$name.answers" >"$name.screens" 2>"$name.err" || status=$?
  ((status == 0)) || fail "$name: exit status $status"
  [[ -s $name.out ]] || fail "$name: no output file"
}

run_batch plain "$plain_id"
run_batch hostile "$hostile_id"

# 1. Standard output: line feeds and printable ASCII only.
others=$(LC_ALL=C tr -d '\n -~' <hostile.screens | od -An -tx1 | tr -s ' \n' ' ')
[[ -z ${others// /} ]] || fail "bytes other than line feeds and printable ASCII reached standard output:$others"
# The result line echoed on the screen shows the ID as the terminal shows it.
grep -q "^$(printf '%s' "$shown_id" | sed 's/[][]/\\&/g'), 35, 0, 0, 20, 0, 5, 0, 2300, 2100," hostile.screens ||
  fail "the echoed result line does not start with '$shown_id'"

# 2. The output file: the ID exactly as read, everything else as with the plain ID.
LC_ALL=C grep -aqF "$hostile_id$sample," hostile.out || fail "the ID is not written byte for byte to the output file"
# The first line names the input file (HOSTILE.INP, PLAIN.INP); the rest must match.
cmp <(tail -n +2 plain.out | LC_ALL=C sed "s/^$plain_id,/ID,/") \
    <(tail -n +2 hostile.out | LC_ALL=C awk -v id="$hostile_id" 'index($0, id ",") == 1 { $0 = "ID," substr($0, length(id) + 2) } { print }') ||
  fail "the output files differ beyond the ID"
echo "plain-mode control characters test passed"
