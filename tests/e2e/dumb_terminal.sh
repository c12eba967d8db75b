#!/usr/bin/env bash
# A terminal that cannot place the cursor: TERM=dumb, and a terminfo entry
# compiled here that is xterm with its cursor addressing (cup) cancelled; and
# a TERM without terminfo entry. In each the program says so in one line and
# runs in plain mode: every screen is written as whole rows followed by the
# separator line, nothing the terminal receives holds an escape sequence, the
# answers typed on the terminal are taken one line each, and E at the options
# ends with status 0. The pane runs in tmux at 80x25; everything sent to it is
# logged raw with pipe-pane.
set -euo pipefail

if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: skipping the dumb-terminal test"
  exit 0
fi
ventiq=$(realpath "${1:?usage: dumb_terminal.sh path/to/ventiq}")

session=dumb
# shellcheck source=lib/tmux_pane.sh
source "$(dirname "$0")/lib/tmux_pane.sh"
pane_has() { tm capture-pane -p -J -S - -t "$session" | grep -qxF -- "$1"; }
screens_written() { (($(tm capture-pane -p -J -S - -t "$session" | grep -cxF -- "$separator") >= $1)); }

separator='=== VENTIQ awaits input ==='
banner_title='    Program VENTIQ, version 01.05, written by the VENTIQ developers.'

# A terminfo entry without cup, in a private terminfo directory.
have_nocup=0
if command -v tic >/dev/null 2>&1 && infocmp xterm >/dev/null 2>&1; then
  printf 'ventiq-nocup|xterm without cursor addressing,\n\tcup@, use=xterm,\n' >"$work/nocup.src"
  tic -x -o "$work/terminfo" "$work/nocup.src"
  have_nocup=1
fi

# The program starts only once the pane's output is being logged.
cat >"$work/start.sh" <<SCRIPT
#!/bin/sh
while [ ! -e '$work/go' ]; do sleep 0.05; done
exec env TERMINFO='$work/terminfo' TERM="\$1" '$ventiq'
SCRIPT
chmod +x "$work/start.sh"

check_terminal() {
  local term=$1 note=$2
  rm -f "$work/go" "$work/raw.log"
  tm kill-session -t "$session" 2>/dev/null || true  # a fresh pane, so the new pipe opens
  program="$work/start.sh' '$term"
  start_program
  tm pipe-pane -o -t "$session" "cat >>'$work/raw.log'"
  touch "$work/go"

  wait_for "the note ($term)" pane_has "ventiq: $note; using plain mode"
  wait_for "the banner in plain mode ($term)" screens_written 1
  pane_has "$banner_title" || fail "$term: the banner title is not a row of its own"
  pane_has "                        Hit <enter> to continue." || fail "$term: the banner prompt is not a row of its own"
  # Enter at the banner, P at the first page of information, E at the options.
  tm send-keys -t "$session" Enter
  wait_for "the first information page ($term)" screens_written 2
  tm send-keys -t "$session" p Enter
  wait_for "the options screen ($term)" screens_written 3
  pane_has "    Enter number to change, <enter> to continue, or <E> to end:" ||
    fail "$term: the options screen is not shown row by row"
  tm send-keys -t "$session" E Enter
  wait_for "the end of the program ($term)" program_ended
  [[ "$(exit_status)" == 0 ]] || fail "$term: exit status $(exit_status) after E"

  wait_for "the options screen in the log ($term)" grep -qs "Enter number to change" "$work/raw.log"
  if LC_ALL=C grep -q $'\e' "$work/raw.log"; then
    fail "$term: the terminal received an escape sequence: $(LC_ALL=C grep -ao $'\e.\{0,8\}' "$work/raw.log" | head -3 | cat -v)"
  fi
  echo "ok: TERM=$term runs in plain mode"
}

check_terminal dumb "the terminal (TERM=dumb) cannot move the cursor"
# An unknown type, as before.
check_terminal ventiq-no-such-type "the terminal cannot be used (check TERM)"
if ((have_nocup)); then
  check_terminal ventiq-nocup "the terminal (TERM=ventiq-nocup) cannot move the cursor"
else
  echo "note: tic or the xterm entry is missing; the entry without cup is not checked"
fi
echo "dumb-terminal test passed"
