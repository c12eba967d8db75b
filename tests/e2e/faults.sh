#!/usr/bin/env bash
# Faults injected into the output of the command line and of the interactive
# batch run: an output that is the input file, an output another run holds,
# writes that fail (/dev/full, a closed standard output, a full file system),
# closed standard descriptors, titles that are not one line. Each must end
# with a non-zero status and a message, and leave every file with whole lines.
#
# Usage: bash faults.sh path/to/ventiq
set -uo pipefail

ventiq=$(realpath "${1:?usage: faults.sh path/to/ventiq}")
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/ventiq-faults-XXXXXX")
mounted=()
background=()
cleanup() {
  for pid in "${background[@]}"; do kill "$pid" 2>/dev/null || true; done
  for dir in "${mounted[@]}"; do umount "$dir" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
cd "$tmp" || exit 1

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cp "$src/tests/fixtures/batch/pair1.inp" x.inp
cp x.inp x.orig
ln -s x.inp link.inp
count=20000
awk -v n=$count 'BEGIN { printf "hdr\r\n"; for (i = 1; i <= n; i++) printf "\"S%d\", 35, 0, 0, 20, 0, 5, 0, 2300, 2100\r\n", i }' >big.inp

# Checks that a file holds the header of big.inp's output and then whole
# result lines of samples 1, 2, ... in order, at least $3 of them.
whole_lines() {
  local file=$1 what=$2 least=$3
  [[ -s $file ]] || { fail "$what: $file is empty"; return; }
  [[ $(tail -c 2 "$file" | od -An -c | tr -d ' ') == '\r\n' ]] ||
    { fail "$what: $file ends in a cut line: $(tail -c 60 "$file" | cat -A)"; return; }
  tr -d '\r' <"$file" | awk -v least="$least" '
    NR == 3 && !/^ID1, Sal,/ { print "line 3 is not the labels: " $0; bad = 1; exit }
    NR > 3 && $0 !~ ("^S" NR - 3 ", 35, 0, 0, 20, 0, 5, 0, 2300, 2100, 7\\.[0-9]+, .* 0$") {
      print "line " NR " is " $0; bad = 1; exit
    }
    END { if (!bad && NR - 3 < least) { print "only " NR - 3 " records"; bad = 1 } exit bad }' ||
    fail "$what: $file"
}

# --- the input is never its own output ---------------------------------------
# Standard output included: reading the output back would fill the disk.
while IFS='|' read -r what command; do
  status=0
  (eval "$command") 2>err.txt || status=$?
  ((status == 4)) || fail "$what: status $status, expected 4"
  grep -q 'is the input file; not written' err.txt || fail "$what: message $(cat err.txt)"
  cmp -s x.inp x.orig || { fail "$what: the input was changed"; cp x.orig x.inp; }
done <<'EOF'
appended to the input|"$ventiq" batch x.inp >>x.inp
read and written on one descriptor|"$ventiq" batch x.inp 1<>x.inp
standard input appended to|"$ventiq" batch <x.inp >>x.inp
named by a link|"$ventiq" batch -o link.inp x.inp
standard output through a link|"$ventiq" batch link.inp >>x.inp
EOF

# --- an output another run is writing --------------------------------------------
# The first run waits for the rest of its input and holds its output; a
# second one naming it, by -o or on standard output, is refused before it
# changes a byte.
{
  head -n 100 big.inp
  exec sleep 30
} | "$ventiq" batch -o held.out &
background+=($!)
for _ in $(seq 1 100); do [[ -s held.out ]] && break; sleep 0.05; done
cp held.out held.before
while IFS='|' read -r what command; do
  status=0
  (eval "$command") 2>err.txt || status=$?
  ((status == 4)) || fail "held output, $what: status $status, expected 4"
  grep -q 'being written by another run' err.txt || fail "held output, $what: message $(cat err.txt)"
  cmp -s held.out held.before || fail "held output, $what: the file was changed"
done <<'EOF'
named by -o|"$ventiq" batch -o held.out x.inp
appended to on standard output|"$ventiq" batch x.inp >>held.out
EOF
kill "${background[-1]}" 2>/dev/null

# --- writes that fail --------------------------------------------------------------
# A full device or a closed standard output is a failure of every command,
# --help and --version included.
while IFS='|' read -r what command; do
  for target in '>/dev/full' '>&-'; do
    [[ $target == '>/dev/full' && ! -w /dev/full ]] && continue
    status=0
    (eval "$command $target") 2>err.txt || status=$?
    ((status == 4)) || fail "$what $target: status $status, expected 4"
    grep -Eq 'No space left on device|standard output is closed' err.txt || fail "$what $target: message $(cat err.txt)"
  done
done <<'EOF'
--help|"$ventiq" --help
--version|"$ventiq" --version
sample|"$ventiq" sample
sample --json|"$ventiq" sample --json
sample --help|"$ventiq" sample --help
batch|"$ventiq" batch x.inp
batch --help|"$ventiq" batch --help
EOF

# A full file system (a small tmpfs; only where one can be mounted): exit
# status 4, and the file ends on its last whole line, from the command line
# and after the interactive trap's E or Enter.
if mkdir small && mount -t tmpfs -o size=300k tmpfs small 2>/dev/null; then
  mounted+=("$tmp/small")
  status=0
  "$ventiq" batch -o small/o.out big.inp 2>err.txt || status=$?
  ((status == 4)) || fail "full file system: status $status, expected 4"
  grep -q 'cannot write small/o.out: No space left on device' err.txt || fail "full file system: message $(cat err.txt)"
  whole_lines small/o.out "full file system, -o" 1000
  rm -f small/o.out
  status=0
  "$ventiq" batch big.inp >small/o.out 2>err.txt || status=$?
  ((status == 4)) || fail "full file system on standard output: status $status, expected 4"
  whole_lines small/o.out "full file system, standard output" 1000
  rm -f small/o.out
  # Plain mode: the banner, P, batch mode, the options, the pair; the
  # dialog; no title; then the trap's answer (E, or Enter and E at the
  # options screen).
  for answer in E ''; do
    printf '\nP\n1\n2\n\n\nbig.inp\nsmall/o.out\n\n\n\n\nY\n\n%s\nE\n' "$answer" >trap.answers
    status=0
    timeout 60 "$ventiq" <trap.answers >trap.screens 2>&1 || status=$?
    ((status == 0)) || fail "trap at a full disk ('$answer'): status $status"
    grep -q 'ERROR  61: Disk full' trap.screens || fail "trap at a full disk ('$answer'): no error 61"
    whole_lines small/o.out "the trap's '$answer' at a full disk" 1000
    rm -f small/o.out
  done
else
  echo "no tmpfs can be mounted here: skipping the full file system"
fi

# --- closed standard descriptors ------------------------------------------------------
# With standard output and error closed, the output file does not become
# descriptor 2: the warning of the failing record goes nowhere, not into the data.
printf 'h\r\n"S1", 35, 0, 0, 20, 0, 5, 0, 2300, 2100\r\n"cut", 35, 0' >warns.inp
"$ventiq" batch -o open.out warns.inp 2>/dev/null
status=0
"$ventiq" batch -o closed.out warns.inp >&- 2>&- || status=$?
((status == 1)) || fail "closed descriptors: status $status, expected 1 (a record warns)"
cmp -s <(sed 1d open.out) <(sed 1d closed.out) || fail "closed descriptors: the output differs: $(diff <(sed 1d open.out) <(sed 1d closed.out) | head -3)"
status=0
"$ventiq" batch <&- 2>err.txt || status=$?
((status == 3)) || fail "closed standard input: status $status, expected 3"
grep -q 'standard input is closed' err.txt || fail "closed standard input: message $(cat err.txt)"

# --- titles that are not one line of classic output --------------------------------
while IFS='|' read -r what arguments; do
  status=0
  eval "\"\$ventiq\" batch $arguments x.inp" >title.out 2>err.txt || status=$?
  ((status == 2)) || fail "$what: status $status, expected 2"
  [[ -s title.out ]] && fail "$what: output written"
  grep -q -- '--title:' err.txt || fail "$what: message $(cat err.txt)"
done <<'EOF'
a title with a line feed|--title $'one\ntwo'
a title with a carriage return|--title $'one\rtwo'
a title with csv|--format csv --title 'Cruise 12'
EOF

((failures == 0)) || exit 1
echo "faults: all cases passed"
