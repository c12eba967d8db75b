#!/usr/bin/env bash
# VENTIQ starting up in a real terminal (tmux at 80x25, status line off): the
# banner, Enter through the three pages of the general information and the
# topic menu, the options overview with the start values, and "E" ending the
# program with exit status 0 on a cleared screen.
set -euo pipefail

if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: skipping the start-up test"
  exit 0
fi
program=$(realpath "${1:?usage: startup.sh path/to/ventiq}")

session=startup
# shellcheck source=lib/tmux_pane.sh
source "$(dirname "$0")/lib/tmux_pane.sh"
pane() { tm capture-pane -p -t startup; }

start_program

# --- Banner ---------------------------------------------------------------
wait_for "the banner prompt" row_is 24 "                        Hit <enter> to continue."
row_starts 1 "    Program VENTIQ, version 01.05" || fail "banner title"
for r in 7 8 9 10 11 12 13; do
  letters=$(row "$r" | tr -d ' ' | tr -s 'A-Z')
  [[ $letters == VENTIQ ]] || fail "block letters on row $r read '$letters'"
done
row_is 19 "    Lasciate ogni speranza, voi ch' entrate!" || fail "quotation on row 19"
row_is 21 "                                     sign on the entrance gates of hell" || fail "row 21"
cursor_at 49,23 || fail "cursor not after the banner prompt: $(pane_info '#{cursor_x},#{cursor_y}')"

# --- General information: three pages, then the topic menu --------------
tm send-keys -t startup Enter
wait_for "the first page of the general information" row_starts 24 "    Enter <P> to go to the program, <enter> to continue."
tm send-keys -t startup Enter
wait_for "the second page" row_starts 1 "    Every effort has been made to make this program as correct, complete, and"
tm send-keys -t startup Enter
wait_for "the third page" row_starts 1 "    In single-input mode, after selection of the various options for the value"
tm send-keys -t startup Enter
wait_for "the topic menu" row_is 1 "   For more information, choose one of the following:"
tm send-keys -t startup Enter

# --- Options overview with the start values -------------------------------
wait_for "the options overview" row_is 1 "    Enter number to change, <enter> to continue, or <E> to end:"
expected=(
  "    Enter number to change, <enter> to continue, or <E> to end:"
  ""
  "    1) Input mode:                     single-input"
  "    2) Choice of constants:            Roy et al"
  "    3) Choice of fCO2 or pCO2:         fCO2"
  "    4) Choice of KSO4:                 Dickson"
  "    5) Choice of pH scale:             total scale"
  ""
  "    Enter <I> for information about this program."
)
for i in "${!expected[@]}"; do
  r=$((i + 1))
  [[ "$(row "$r" | sed 's/ *$//')" == "${expected[$i]}" ]] || fail "overview row $r: '$(row "$r")'"
done
wait_for "the cursor after the overview prompt" cursor_at 64,0

# --- E ends the program ---------------------------------------------------
tm send-keys -t startup E Enter
wait_for "the end of the program" program_ended
[[ "$(exit_status)" == 0 ]] || fail "exit status $(exit_status) after E"
if pane | grep -q "Enter number to change"; then fail "the screen was not cleared at the end"; fi

echo "start-up test passed"
