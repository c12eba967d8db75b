#!/usr/bin/env bash
# VENTIQ in a real terminal: tmux at exactly 80x25 with the status line off.
# Keys are typed with send-keys and the pane is read back with capture-pane.
# Checks the banner, the line editing keys, "Redo from start", a clean end
# through the screens (exit status 0, terminal out of the alternate screen),
# and SIGTERM (the terminal restored and the signal reported to the parent).
set -euo pipefail

if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: skipping the terminal test"
  exit 0
fi
program=$(realpath "${1:?usage: terminal.sh path/to/ventiq}")

work=$(mktemp -d)
socket="ventiq-e2e-$$"
tm() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/tmux.conf" <<'CONF'
set -g status off
set -g remain-on-exit on
set -g default-terminal "tmux-256color"
set -g default-shell /bin/sh
CONF

fail() {
  echo "FAIL: $*" >&2
  echo "--- pane ---" >&2
  tm capture-pane -p -t e2e >&2 || true
  exit 1
}

row() { tm capture-pane -p -t e2e | sed -n "${1}p"; }
pane_info() { tm display -p -t e2e "$1"; }

# Polls until the shell condition holds, for at most 10 seconds.
wait_for() {
  local description=$1
  shift
  for _ in $(seq 1 200); do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  fail "timed out waiting for $description"
}

row_is() { [[ "$(row "$1")" == "$2" ]]; }
row_starts() { [[ "$(row "$1")" == "$2"* ]]; }
cursor_at() { [[ "$(pane_info '#{cursor_x},#{cursor_y}')" == "$1" ]]; }
# The program runs under a shell that writes its exit status to a file (tmux
# does not always collect the status of a dead pane in time). 128 + n means
# that the program was ended by signal n.
program_ended() { [[ -s "$work/status" ]]; }
exit_status() { cat "$work/status"; }
# The program is the one child of the pane's shell.
program_pid() {
  local shell_pid
  shell_pid=$(pane_info '#{pane_pid}')
  local children
  read -r children _ <"/proc/$shell_pid/task/$shell_pid/children" || true
  echo "${children:-}"
}
any_row_starts() { tm capture-pane -p -S - -t e2e | grep -q "^$1"; }

start_program() {
  rm -f "$work/status"
  local command="'$program'; echo \$? >'$work/status'"
  if tm has-session -t e2e 2>/dev/null; then
    tm respawn-pane -k -t e2e -c "$work" "$command"
  else
    tm new-session -d -s e2e -x 80 -y 25 -c "$work" "$command"
  fi
  [[ "$(pane_info '#{pane_width}x#{pane_height}')" == 80x25 ]] || fail "the pane is not 80x25"
}

prompt="                        Hit <enter> to continue. "

# --- Banner, line editing, refusal ---------------------------------------
start_program
wait_for "the banner" row_starts 1 "    Program VENTIQ, version 01.05"
wait_for "the banner prompt" row_is 24 "${prompt% }"
cursor_at 49,23 || fail "cursor not after the banner prompt: $(pane_info '#{cursor_x},#{cursor_y}')"

tm send-keys -t e2e a , b Enter
wait_for "Redo from start" row_is 23 "Redo from start"
row_is 22 "${prompt}a,b" || fail "refused entry not on row 22"
row_is 24 "Hit <enter> to continue." || fail "prompt not repeated on row 24"

# Editing: abcd, Left Left, Backspace (b), Delete (c), Home X, End !
tm send-keys -t e2e a b c d Left Left BSpace DC Home X End '!'
wait_for "the edited line" row_is 24 "Hit <enter> to continue. Xad!"
tm send-keys -t e2e Left Left
wait_for "the cursor after Left Left" cursor_at 27,23

# --- Clean end: banner, the first help page, options overview, E --------
tm send-keys -t e2e Enter
wait_for "the first help page" row_starts 24 "    Enter <P> to go to the program"
tm send-keys -t e2e p Enter
wait_for "the options overview" row_starts 1 "    Enter number to change, <enter> to continue, or <E> to end:"
wait_for "the cursor after the overview prompt" cursor_at 64,0
tm send-keys -t e2e E Enter
wait_for "the end of the program" program_ended
[[ "$(exit_status)" == 0 ]] || fail "exit status $(exit_status) after E"
[[ "$(pane_info '#{alternate_on}')" == 0 ]] || fail "terminal left in the alternate screen"

# --- SIGTERM while waiting at the banner ---------------------------------
start_program
wait_for "the banner (second run)" row_is 24 "${prompt% }"
pid=$(program_pid)
[[ -n "$pid" ]] || fail "the program's process was not found"
kill -TERM "$pid"
wait_for "the end after SIGTERM" program_ended
[[ "$(exit_status)" == 143 ]] || fail "not ended by SIGTERM: exit status $(exit_status)"
[[ "$(pane_info '#{alternate_on}')" == 0 ]] || fail "terminal left in the alternate screen after SIGTERM"
# The last screen stays readable on the normal screen.
any_row_starts "    Program VENTIQ, version 01.05" || fail "the last screen is not left on the terminal"

echo "terminal test passed"
