#!/usr/bin/env bash
# Hostile conditions for the whole program: the answer stream ending in the
# middle of a dialog (plain mode), a batch input that is a FIFO (with a
# writer, without one, and with one that stalls), SIGHUP, SIGINT and SIGTERM
# during a batch run in plain mode and SIGHUP in a terminal (output flushed
# to its last whole line, terminal restored), a signal ignored from the start,
# an output FIFO whose reader goes away or stops reading, an input that is
# /dev/zero, memory running out, an output file another run is writing, and
# an output file the program may not write. Every case must end promptly,
# with what was written before it still in the output.
set -euo pipefail

program=$(realpath "${1:?usage: hostile.sh path/to/ventiq}")
work=$(mktemp -d)
socket="ventiq-hostile-$$"
background=()
cleanup() {
  for pid in "${background[@]}"; do kill "$pid" 2>/dev/null || true; done
  if command -v tmux >/dev/null 2>&1; then tmux -L "$socket" kill-server >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
chmod 755 "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Answers from the start of the program to the batch set-up dialog: the
# banner, "P" at the general information, input mode 1 -> batch (2), the
# options overview and the input-pair chooser.
to_batch() { printf '\nP\n1\n2\n\n\n'; }
# The set-up dialog for an input name, every other answer the default.
dialog() { printf '%s\n\n\n\n\n\nY\n' "$1"; }

header=$'Station, S, TP, TSi, T, P, Tout, Pout, TA, TC\r\n'
sample1=$'"St 1", 35, 0, 0, 20, 0, 5, 0, 2300, 2100\r\n'
sample2=$'"St 2", 34.5, 1.2, 15, 25, 0, 2, 4000, 2350, 2050\r\n'
printf '%s%s%s' "$header" "$sample1" "$sample2" >data.inp

# Runs the program in plain mode on the answers in $1; stdout to $2.
# Status 124 means the program did not end in time.
run_plain() {
  local status=0
  timeout 60 "$program" <"$1" >"$2" 2>&1 || status=$?
  echo "$status"
}

# The reference output of data.inp (lines from the second on: the first
# names the input file and the date).
{ to_batch; dialog data.inp; printf '\nN\n'; } >ref.answers
[[ $(run_plain ref.answers ref.screens) == 0 ]] || fail "the reference run did not end normally"
mv data.out ref.out
reference_tail=$(tail -n +2 ref.out)
[[ $(wc -l <ref.out) == 5 ]] || fail "the reference output has $(wc -l <ref.out) lines"

# --- The answer stream ends in the middle of a dialog ----------------------
# (plain mode: the program ends as on "E", status 0, nothing lost)
{ to_batch; printf 'data.inp\n'; } >cut1.answers                 # at the output name
{ to_batch; printf 'data.in'; } >cut2.answers                    # inside a line, no line end
{ to_batch; dialog data.inp; printf 'first user line\n'; } >cut3.answers  # at the extra header lines
for n in 1 2 3; do
  rm -f data.out
  [[ $(run_plain cut$n.answers cut$n.screens) == 0 ]] || fail "answers cut ($n): status is not 0"
  [[ $(tail -n 1 cut$n.screens) == "=== VENTIQ awaits input ===" ]] || fail "answers cut ($n): last screen"
  if ((n < 3)); then
    [[ ! -e data.out ]] || fail "answers cut ($n): an output file before the dialog ended"
  fi
done
# cut3: the header lines and the user's line were written before the end.
grep -q '^Enter other lines here' cut3.screens || fail "answers cut (3) did not reach the header lines"
[[ -f data.out ]] || fail "answers cut at the extra header lines: no output file"
mapfile -t lines < <(tr -d '\r' <data.out)
[[ ${#lines[@]} == 3 && ${lines[0]} == "VENTIQ output from input file DATA.INP on "* &&
   ${lines[2]} == "first user line" ]] || fail "answers cut at the extra header lines: output is $(cat -A data.out)"

# At the error trap's question: the sample before the blank line is kept.
printf '%s%s\r\n' "$header" "$sample1" >blank.inp
{ to_batch; dialog blank.inp; printf '\n'; } >cut4.answers
[[ $(run_plain cut4.answers cut4.screens) == 0 ]] || fail "answers cut at the trap: status"
grep -q 'ERROR  62: Input past end of file' cut4.screens || fail "answers cut at the trap: no trap shown"
[[ $(tail -n +2 blank.out) == "$(head -n 4 ref.out | tail -n +2)" ]] || fail "answers cut at the trap: output $(cat -A blank.out)"

# No answers at all.
[[ $(run_plain /dev/null empty.screens) == 0 ]] || fail "no answers: status"

# --- The input is a FIFO -----------------------------------------------------
# With a writer: the samples stream through it like a file.
mkfifo fifo.inp
cat data.inp >fifo.inp &
background+=($!)
{ to_batch; dialog fifo.inp; printf '\nN\n'; } >fifo.answers
[[ $(run_plain fifo.answers fifo.screens) == 0 ]] || fail "FIFO with a writer: status"
[[ $(tail -n +2 fifo.out) == "$reference_tail" ]] || fail "FIFO with a writer: output differs: $(cat -A fifo.out)"

# A slow writer: each line of the output is in the file before the program
# waits for the next record. The writer sends the second sample only once the
# first one's line is there (or after 10 s, noting that it was not).
mkfifo slow.inp
rm -f slow.out slow.late
{
  printf '%s%s' "$header" "$sample1"
  for _ in $(seq 1 200); do
    grep -q '^St 1,' slow.out 2>/dev/null && break
    sleep 0.05
  done
  grep -q '^St 1,' slow.out 2>/dev/null || touch slow.late
  printf '%s' "$sample2"
} >slow.inp &
background+=($!)
{ to_batch; dialog slow.inp; printf '\nN\n'; } >slow.answers
[[ $(run_plain slow.answers slow.screens) == 0 ]] || fail "FIFO with a slow writer: status"
[[ ! -e slow.late ]] || fail "FIFO with a slow writer: the first line was not in the file while the next record was awaited"
[[ $(tail -n +2 slow.out) == "$reference_tail" ]] || fail "FIFO with a slow writer: output differs: $(cat -A slow.out)"

# Waits up to 10 s for the background process to end and sets ended to its
# status (124: it did not end, and has been killed). Not run in a command
# substitution: only this shell can wait for its children.
wait_for_end() {
  local pid=$1
  ended=0
  for _ in $(seq 1 200); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" 2>/dev/null || ended=$?
      return
    fi
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  ended=124
}

# Without a writer the open waits, as any reader of a FIFO does; a signal
# still ends the program at once.
rm -f fifo.out
"$program" <fifo.answers >nowriter.screens 2>&1 &
pid=$!
for _ in $(seq 1 100); do
  grep -q 'Are these the desired choices?' nowriter.screens 2>/dev/null && break
  sleep 0.05
done
sleep 0.5
kill -TERM "$pid"
wait_for_end "$pid"
[[ $ended == 143 ]] || fail "FIFO without a writer: SIGTERM did not end the program (status $ended)"

# A writer that stalls after two samples: SIGHUP while the program waits for
# more ends it, and the two result lines are in the output.
(
  printf '%s%s%s' "$header" "$sample1" "$sample2"
  exec sleep 30
) >fifo.inp &
writer=$!
background+=($writer)
"$program" <fifo.answers >stall.screens 2>&1 &
pid=$!
for _ in $(seq 1 100); do
  grep -q 'Enter other lines here' stall.screens 2>/dev/null && break
  sleep 0.05
done
sleep 0.5
kill -HUP "$pid"
wait_for_end "$pid"
[[ $ended == 129 ]] || fail "stalled FIFO: SIGHUP did not end the program (status $ended)"
kill "$writer" 2>/dev/null || true
[[ $(tail -n +2 fifo.out) == "$reference_tail" ]] || fail "stalled FIFO: output is $(cat -A fifo.out)"

# --- A signal during a batch run -------------------------------------------
# Many samples, so the run is still going when the signal arrives.
count=300000
awk -v n=$count 'BEGIN { printf "hdr\r\n"; for (i = 1; i <= n; i++) printf "\"S%d\", 35, 0, 0, 20, 0, 5, 0, 2300, 2100\r\n", i }' >big.inp
expected_tail=$(sed -n 4p ref.out | tr -d '\r' | sed 's/^St 1//')

# Checks a partial output of big.inp: the header, then complete result lines
# for samples 1, 2, ... in order, and nothing else: the line being written
# when the signal came is not left cut. More than a whole buffer (256 KiB)
# was written out.
check_partial_output() {
  local file=$1 what=$2
  local size
  size=$(stat -c %s "$file")
  ((size > 600000)) || fail "$what: output size $size is not what was written"
  [[ $(tail -c 2 "$file" | od -An -c | tr -d ' ') == '\r\n' ]] ||
    fail "$what: the output ends in a cut line: $(tail -c 80 "$file" | cat -A)"
  tr -d '\r' <"$file" | tail -n +4 | awk -v tail="$expected_tail" -v what="$what" '
    $0 != "S" NR tail { print what ": line " NR + 3 " is " $0; bad = 1; exit }
    END {
      if (bad) exit 1
      if (NR < 100) { print what ": only " NR " lines"; exit 1 }
    }' || fail "$what: output lines"
}

# The answers of the big run, held open: a run that is through before the
# signal comes waits at ANOTHER? for it, rather than ending by itself.
held_answers() {
  cat big.answers
  exec sleep 60 2>/dev/null
}

# Starts the big run in plain mode in the background (pid). A script's
# background job starts with SIGINT ignored, which the program keeps (see
# below): the run is given the default action explicitly.
start_big_run() {
  rm -f big.out
  env --default-signal=INT "$program" < <(held_answers) >big.screens 2>&1 &
  pid=$!
  for _ in $(seq 1 400); do
    [[ -f big.out && $(stat -c %s big.out) -gt 600000 ]] && break
    sleep 0.01
  done
}

{ to_batch; dialog big.inp; printf '\n'; } >big.answers
for signal in HUP INT TERM; do
  start_big_run
  kill -"$signal" "$pid"
  wait_for_end "$pid"
  [[ $ended == $((128 + $(kill -l "$signal"))) ]] ||
    fail "SIG$signal in plain mode: the program did not end by the signal (status $ended)"
  check_partial_output big.out "SIG$signal in plain mode"
done

# A signal ignored when the program starts (nohup, trap '' HUP) stays
# ignored: the run goes on, and ends by a signal that is not ignored.
rm -f big.out
(
  trap '' HUP
  exec "$program" < <(held_answers) >big.screens 2>&1
) &
pid=$!
for _ in $(seq 1 400); do
  [[ -f big.out && $(stat -c %s big.out) -gt 600000 ]] && break
  sleep 0.01
done
kill -HUP "$pid"
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "an ignored SIGHUP ended the program"
kill -TERM "$pid"
wait_for_end "$pid"
[[ $ended == 143 ]] || fail "after an ignored SIGHUP, SIGTERM did not end the program (status $ended)"
check_partial_output big.out "SIGTERM after an ignored SIGHUP"

# In a terminal (tmux, 80x25): the terminal settings and the normal screen
# come back, and the output is flushed.
if command -v tmux >/dev/null 2>&1; then
  tm() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }
  cat >tmux.conf <<'CONF'
set -g status off
set -g remain-on-exit on
set -g default-terminal "tmux-256color"
CONF
  rm -f big.out
  cat >wrapper.sh <<EOF
stty -g >stty.before
"$program"
echo \$? >status
stty -g >stty.after
EOF
  tm new-session -d -s hostile -x 80 -y 25 -c "$work" "sh wrapper.sh"
  pane() { tm capture-pane -p -t hostile; }
  # Types the answer once the text is on the screen and the program waits.
  answer_when() {
    local text=$1 keys=$2
    for _ in $(seq 1 200); do
      if pane | grep -qF -- "$text"; then
        sleep 0.3
        [[ -n $keys ]] && tm send-keys -t hostile -l "$keys"
        tm send-keys -t hostile Enter
        return
      fi
      sleep 0.05
    done
    fail "terminal: timed out waiting for '$text'; pane: $(pane)"
  }
  answer_when "Hit <enter> to continue." ""
  answer_when "Enter <P> to go to the program" "P"
  answer_when "Enter number to change" "1"
  answer_when "2) batch-input mode" "2"
  answer_when "Input mode:                     batch-input" ""
  answer_when "GIVEN             CALCULATE" ""
  answer_when "Enter input file name:" "big.inp"
  answer_when "Enter output file name:" ""
  answer_when "Enter the number of header lines" ""
  answer_when "Enter the number of ID fields" ""
  answer_when "Enter a value to denote missing data" ""
  answer_when "Do you want a missing value flag?" ""
  answer_when "Are these the desired choices?" "Y"
  answer_when "Enter other lines here" ""
  for _ in $(seq 1 400); do
    [[ -f big.out && $(stat -c %s big.out) -gt 600000 ]] && break
    sleep 0.02
  done
  shell=$(tm display -p -t hostile '#{pane_pid}')
  pid=$(pgrep -P "$shell" -x "$(basename "$program")" || true)
  [[ -n $pid ]] || fail "terminal: the program is not running"
  kill -HUP "$pid"
  for _ in $(seq 1 200); do
    [[ -f stty.after ]] && break
    sleep 0.05
  done
  [[ -f stty.after ]] || fail "terminal: the program did not end after SIGHUP"
  [[ $(cat status) == 129 ]] || fail "terminal: status $(cat status), not the SIGHUP it received"
  [[ $(cat stty.after) == "$(cat stty.before)" ]] || fail "terminal: settings not restored"
  [[ $(tm display -p -t hostile '#{alternate_on}') == 0 ]] || fail "terminal: still on the alternate screen"
  check_partial_output big.out "SIGHUP in a terminal"
else
  echo "tmux is not installed: skipping SIGHUP in a terminal"
fi

# --- The output is a FIFO whose reader goes away --------------------------------
# The write fails like any other: a device error through the trap, not a
# program killed by SIGPIPE.
mkfifo pipe.out
head -c 100 pipe.out >/dev/null &
background+=($!)
{ to_batch; printf 'big.inp\npipe.out\n\n\n\n\nY\n\nE\n'; } >pipe.answers
[[ $(run_plain pipe.answers pipe.screens) == 0 ]] || fail "output FIFO without a reader: status"
grep -q 'ERROR  57: Device I/O error' pipe.screens || fail "output FIFO without a reader: no trap"

# --- A signal while a write or a read cannot end ----------------------------
# Waits up to 10 s for the program to show text on its screens file.
wait_for_screen() {
  local text=$1 file=$2
  for _ in $(seq 1 200); do
    grep -q -- "$text" "$file" 2>/dev/null && return
    sleep 0.05
  done
  fail "timed out waiting for '$text' in $file"
}
# Sends the signal and expects the program to end by it within 2 s.
expect_prompt_end() {
  local signal=$1 what=$2 started now
  started=$(date +%s%N)
  kill -"$signal" "$pid"
  wait_for_end "$pid"
  now=$(date +%s%N)
  [[ $ended == $((128 + $(kill -l "$signal"))) ]] || fail "$what: SIG$signal did not end the program (status $ended)"
  (((now - started) < 2000000000)) || fail "$what: SIG$signal took $(((now - started) / 1000000)) ms"
}

# An output FIFO whose reader holds it open but has stopped reading: the
# program blocks in a write once the pipe is full.
mkfifo stalled.out
sleep 30 <stalled.out &
reader=$!
background+=($reader)
{ to_batch; printf 'big.inp\nstalled.out\n\n\n\n\nY\n\nN\n'; } >stalled.answers
"$program" <stalled.answers >stalled.screens 2>&1 &
pid=$!
wait_for_screen 'Enter other lines here' stalled.screens
sleep 1  # the pipe fills in a few milliseconds
expect_prompt_end TERM "output FIFO whose reader stopped"
kill "$reader" 2>/dev/null || true

# An input that is a link to /dev/zero: an endless header line, and (no
# header, no ID) an endless numeric field.
ln -s /dev/zero zero.inp
{ to_batch; printf 'zero.inp\nzero.out\n\n\n\n\nY\n\nN\n'; } >zero1.answers
{ to_batch; printf 'zero.inp\nzero.out\n0\n0\n\n\nY\n\nN\n'; } >zero2.answers
for n in 1 2; do
  "$program" <zero$n.answers >zero$n.screens 2>&1 &
  pid=$!
  wait_for_screen 'Are these the desired choices?' zero$n.screens
  sleep 0.5
  expect_prompt_end TERM "input from /dev/zero ($n)"
done

# --- Out of memory ------------------------------------------------------------
# An ID field from /dev/zero grows until the memory (limited here) runs out:
# error 7 through the trap, and "E" ends the program with status 0. A build
# with sanitizers cannot start under a memory limit, and is not tested so.
{ to_batch; printf 'zero.inp\nzero.out\n0\n\n\n\nY\n\nE\n'; } >oom.answers
if (ulimit -v 400000 && "$program" --version) >/dev/null 2>&1; then
  status=0
  (ulimit -v 400000 && exec timeout 60 "$program" <oom.answers >oom.screens 2>&1) || status=$?
  [[ $status == 0 ]] || fail "out of memory: status $status; $(tail -n 5 oom.screens)"
  grep -q 'ERROR   7: Out of memory' oom.screens || fail "out of memory: no trap; $(tail -n 30 oom.screens)"
else
  echo "the program does not start under a memory limit (sanitizers): skipping out of memory"
fi

# --- An output file that another run is writing ----------------------------------
# The first run waits at the trap (the blank line at the end of blank.inp),
# its lines written out; a second run naming the same output is refused with
# 70 before it empties anything, and the first run then ends as usual.
mkfifo first.answers
exec 5<>first.answers
"$program" <first.answers >first.screens 2>&1 &
first=$!
background+=($first)
{ to_batch; dialog blank.inp; printf '\n'; } >&5
wait_for_screen 'ERROR  62' first.screens
written=$(cat blank.out)
[[ $(wc -l <blank.out) == 4 ]] || fail "locked output: the first run has not written its lines"
{ to_batch; printf 'data.inp\nblank.out\n\n\n\n\nY\nE\n'; } >second.answers
[[ $(run_plain second.answers second.screens) == 0 ]] || fail "locked output: status of the second run"
grep -q 'ERROR  70: Permission denied' second.screens || fail "locked output: no trap; $(tail -n 30 second.screens)"
[[ $(cat blank.out) == "$written" ]] || fail "locked output: the second run changed the file: $(cat -A blank.out)"
printf 'E\n' >&5
exec 5>&-
wait_for_end "$first"
[[ $ended == 0 ]] || fail "locked output: the first run ended with status $ended"
[[ $(cat blank.out) == "$written" ]] || fail "locked output: the first run's file is $(cat -A blank.out)"

# --- An output file the program may not write --------------------------------
# Permissions bind root too little, so as root the run drops to nobody.
printf 'kept\r\n' >ro.out
chmod 444 ro.out
as_user=()
if [[ $(id -u) == 0 ]]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
{ to_batch; printf 'data.inp\nro.out\n\n\n\n\nY\nE\n'; } >ro.answers
status=0
timeout 60 "${as_user[@]}" "$program" <ro.answers >ro.screens 2>&1 || status=$?
[[ $status == 0 ]] || fail "read-only output: status $status"
grep -q 'ERROR  70: Permission denied' ro.screens || fail "read-only output: no trap; $(tail -n 30 ro.screens)"
[[ $(cat ro.out) == $'kept\r' ]] || fail "read-only output: the file was changed"

echo "hostile: all cases passed"
