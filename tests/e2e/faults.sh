#!/usr/bin/env bash
# Faults injected into the command line and the interactive batch run: an
# output that is the input file, an output another run holds, writes that
# fail (/dev/full, a closed standard output, a full file system), closed
# standard descriptors, titles that are not one line, signals at random
# points, a slow input pipe, a signal while plain mode writes its screen, and
# no threads or no memory (process and address-space limits). Each must end
# promptly with the sound status and message, and leave every file with
# whole lines in input order.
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
exec 3>&2  # failures are reported here, also where the shell's notes of killed jobs are not
fail() { echo "FAIL: $*" >&3; failures=$((failures + 1)); }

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
  # Every sample is the same but for its ID, so every line is S<n> and the
  # tail of the first.
  tr -d '\r' <"$file" | awk -v least="$least" '
    NR == 3 && !/^ID1, Sal,/ { print "line 3 is not the labels: " $0; bad = 1; exit }
    NR == 4 {
      tail = substr($0, index($0, ","))
      if (tail !~ /^, 35, 0, 0, 20, 0, 5, 0, 2300, 2100, 7\.[0-9]+, .* 0$/) { print "line 4 is " $0; bad = 1; exit }
    }
    NR > 3 && $0 != "S" (NR - 3) tail { print "line " NR " is " $0; bad = 1; exit }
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
for _ in $(seq 1 100); do [[ -s held.out && $(wc -l <held.out) == 102 ]] && break; sleep 0.05; done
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
    timeout -k 5 60 "$ventiq" <trap.answers >trap.screens 2>&1 || status=$?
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

# --- signals -----------------------------------------------------------------------
# Waits up to 10 s for background process $1 and sets ended to its status
# (124: it did not end and has been killed).
wait_for_end() {
  local pid=$1
  ended=0
  for _ in $(seq 1 200); do
    if ! kill -0 "$pid" 2>/dev/null; then
      { wait "$pid" || ended=$?; } 2>/dev/null  # without the shell's note of the signal
      return
    fi
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  ended=124
}

# SIGINT, SIGTERM or SIGHUP at a random point of a run on every core: the
# program ends by the signal, and the output holds the header and whole
# lines in input order up to the cut. (A script's background job starts
# with SIGINT ignored, which the program keeps: it is given the default.)
awk -v n=300000 'BEGIN { printf "hdr\r\n"; for (i = 1; i <= n; i++) printf "\"S%d\", 35, 0, 0, 20, 0, 5, 0, 2300, 2100\r\n", i }' >huge.inp
signals=(INT TERM HUP)
for run in $(seq 1 12); do
  exec 2>/dev/null  # the shell notes each job that a signal ended
  signal=${signals[run % 3]}
  rm -f cut.out
  if ((run % 2)); then
    env --default-signal=INT "$ventiq" batch -o cut.out huge.inp 2>/dev/null &
  else
    env --default-signal=INT "$ventiq" batch huge.inp >cut.out 2>/dev/null &
  fi
  pid=$!
  # Under way (the shell creates cut.out before the program starts):
  for _ in $(seq 1 400); do [[ -s cut.out ]] && break; sleep 0.005; done
  sleep "0.$((RANDOM % 200))"
  kill -"$signal" "$pid" 2>/dev/null
  wait_for_end "$pid"
  if ((ended != 0)); then  # a run that was through before the signal is not cut
    ((ended == 128 + $(kill -l "$signal"))) || fail "SIG$signal ($run): status $ended"
  fi
  whole_lines cut.out "SIG$signal at a random point ($run)" 0
  exec 2>&3
done

# A slow input pipe: what has come is computed and written while the program
# waits for more (the header at once, before a record has come), and a
# signal then ends it with those lines in the file.
while IFS='|' read -r what records jobs; do
  rm -f slow.out
  env --default-signal=INT "$ventiq" batch -j "$jobs" -o slow.out < <(head -n $((records + 1)) big.inp; exec sleep 30) &
  pid=$!
  for _ in $(seq 1 100); do [[ -s slow.out && $(wc -l <slow.out) -ge $((records + 3)) ]] && break; sleep 0.02; done
  lines=$(wc -l <slow.out)
  ((lines == records + 3)) || fail "slow pipe, $what: $lines lines written while the input waits"
  kill -INT "$pid"
  wait_for_end "$pid"
  ((ended == 130)) || fail "slow pipe, $what: SIGINT gave status $ended"
  whole_lines slow.out "slow pipe, $what" "$records"
done <<'EOF'
100 records on one thread|100|1
100 records on eight threads|100|8
the header line alone|0|8
EOF

# A run that stops while its slow pipe still waits (--strict at a failing
# record, a write that fails) ends at once, without waiting for the pipe.
while IFS='|' read -r what expected arguments; do
  started=$(date +%s%N)
  status=0
  eval "timeout -k 5 20 \"\$ventiq\" batch $arguments" \
    < <(printf 'h\r\n"S1", 0, 0, 0, 20, 0, 5, 0, 2300, 2100\r\n'; exec sleep 30) >/dev/null 2>&1 || status=$?
  took=$((($(date +%s%N) - started) / 1000000))
  ((status == expected)) || fail "stopped beside a slow pipe, $what: status $status, expected $expected"
  ((took < 3000)) || fail "stopped beside a slow pipe, $what: took $took ms"
done <<'EOF'
--strict at a failing record|5|--strict --constants geosecs -o strict.out
a write that fails|4|-o /dev/full
EOF

# Plain mode: a signal while the screen of the last prompt is written ends
# the program, rather than waiting for a line that never comes.
python3 "$src/tests/e2e/lib/signal_at_prompt.py" "$ventiq" || fail "a signal while plain mode writes its screen"

# --- no threads, no memory -----------------------------------------------------------
# Under a process limit (enforced for users other than root, so root runs
# the program as nobody) the thread pool takes the threads it gets, down to
# none: the same output, status 0, no hang, from the command and from the
# interactive batch run. Under an address-space limit likewise.
"$ventiq" batch -o free.out big.inp 2>/dev/null
printf '\nP\n1\n2\n\n\nbig.inp\nlimited.out\n\n\n\n\nY\n\nN\n' >limited.answers
as_user=()
if [[ $(id -u) == 0 ]]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod 777 "$tmp"
fi
limited() {  # limited LIMIT COMMAND...: runs the command under the ulimit given
  local limit=$1
  shift
  "${as_user[@]}" bash -c "ulimit $limit && exec timeout -k 5 60 \"\$@\"" limited "$@"
}
limits=('-v 100000')
[[ $(id -u) == 0 ]] && limits+=('-u 3' '-u 6')  # another user's processes would count
for limit in "${limits[@]}"; do
  if [[ $limit == -v* ]] && ! (ulimit -v 100000 && "$ventiq" --version) >/dev/null 2>&1; then
    continue  # a build with sanitizers does not start under a memory limit
  fi
  rm -f limited.out
  status=0
  limited "$limit" "$ventiq" batch -o limited.out big.inp 2>err.txt || status=$?
  ((status == 0)) || fail "ulimit $limit, batch: status $status ($(head -c 200 err.txt))"
  cmp -s <(sed 1d limited.out) <(sed 1d free.out) || fail "ulimit $limit, batch: the output differs"
  rm -f limited.out
  status=0
  limited "$limit" "$ventiq" <limited.answers >limited.screens 2>&1 || status=$?
  ((status == 0)) || fail "ulimit $limit, interactive batch: status $status"
  cmp -s <(sed 1d limited.out) <(sed 1d free.out) || fail "ulimit $limit, interactive batch: the output differs"
done

# Out of memory while a record is read (a line of 700 MB of NUL bytes after
# two samples; the file is sparse): the two samples read before are written,
# the command exits with status 3 and the interactive run reaches its trap 7
# after " 2 lines have been input. ", and E ends it.
if (ulimit -v 300000 && "$ventiq" --version) >/dev/null 2>&1; then
  head -n 3 big.inp >oom.inp
  truncate -s 700M oom.inp
  status=0
  (ulimit -v 300000 && exec timeout -k 5 60 "$ventiq" batch -o oom.out oom.inp) 2>err.txt || status=$?
  ((status == 3)) || fail "out of memory, batch: status $status ($(cat err.txt))"
  grep -q 'error 7' err.txt || fail "out of memory, batch: message $(cat err.txt)"
  whole_lines oom.out "out of memory, batch" 2
  [[ $(wc -l <oom.out) == 5 ]] || fail "out of memory, batch: $(wc -l <oom.out) lines"
  printf '\nP\n1\n2\n\n\noom.inp\noom.out\n\n\n\n\nY\n\nE\n' >oom.answers
  status=0
  (ulimit -v 300000 && exec timeout -k 5 60 "$ventiq" <oom.answers >oom.screens 2>&1) || status=$?
  ((status == 0)) || fail "out of memory, interactive: status $status"
  grep -q 'ERROR   7: Out of memory' oom.screens || fail "out of memory, interactive: no trap 7"
  grep -q '^ 2 lines have been input\.$' oom.screens || fail "out of memory, interactive: the count is not 2"
  grep -q 'ERROR  62' oom.screens && fail "out of memory, interactive: a false error 62"
  whole_lines oom.out "out of memory, interactive" 2
  [[ $(wc -l <oom.out) == 5 ]] || fail "out of memory, interactive: $(wc -l <oom.out) lines"
else
  echo "the program does not start under a memory limit (sanitizers): skipping out of memory"
fi

((failures == 0)) || exit 1
echo "faults: all cases passed"
