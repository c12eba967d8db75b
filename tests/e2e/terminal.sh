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

session=e2e
# shellcheck source=lib/tmux_pane.sh
source "$(dirname "$0")/lib/tmux_pane.sh"
# The program is the one child of the pane's shell.
program_pid() {
  local shell_pid
  shell_pid=$(pane_info '#{pane_pid}')
  local children
  read -r children _ <"/proc/$shell_pid/task/$shell_pid/children" || true
  echo "${children:-}"
}
any_row_starts() { tm capture-pane -p -S - -t e2e | grep -q "^$1"; }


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
