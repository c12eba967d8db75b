# Shared helpers of the end-to-end runs in tmux: a private tmux server with the
# status line off, the pane read back row by row, and polling with a time-out
# instead of fixed sleeps. Source it after setting `session` (the tmux session
# name); it makes the work directory $work and removes it again on exit.

work=$(mktemp -d)
socket="ventiq-$session-$$"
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
CONF

fail() {
  echo "FAIL: $*" >&2
  echo "--- pane ---" >&2
  tm capture-pane -p -t "$session" >&2 || true
  exit 1
}

row() { tm capture-pane -p -t "$session" | sed -n "${1}p"; }
pane_info() { tm display -p -t "$session" "$1"; }

# Polls until the condition holds, for at most 10 seconds.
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

# The program runs under a shell that writes its exit status to a file: tmux
# does not always collect the status of a dead pane in time. 128 + n means that
# the program was ended by signal n.
echo 'set -g default-shell /bin/sh' >>"$work/tmux.conf"
program_ended() { [[ -s "$work/status" ]]; }
exit_status() { cat "$work/status"; }

# Starts the program in the session's pane at exactly 80x25.
start_program() {
  rm -f "$work/status"
  local command="'$program'; echo \$? >'$work/status'"
  if tm has-session -t "$session" 2>/dev/null; then
    tm respawn-pane -k -t "$session" -c "$work" "$command"
  else
    tm new-session -d -s "$session" -x 80 -y 25 -c "$work" "$command"
  fi
  [[ "$(pane_info '#{pane_width}x#{pane_height}')" == 80x25 ]] || fail "the pane is not 80x25"
}
