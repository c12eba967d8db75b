#!/usr/bin/env bash
# The best user time of several runs of `ventiq batch -j 1` on one input, for
# each binary given, the binaries taking turns: a steadier comparison than one
# wall time on a shared machine (this machine has no hardware counters).
# Usage: bash bench/count.sh INPUT RUNS BINARY...
set -euo pipefail
input=${1:?usage: count.sh INPUT RUNS BINARY...}
runs=${2:?usage: count.sh INPUT RUNS BINARY...}
shift 2
declare -A best
for ((r = 0; r < runs; r++)); do
  for binary in "$@"; do
    t=$( { /usr/bin/time -f '%U' "$binary" batch -q -j 1 -o /dev/null "$input"; } 2>&1 | tail -1)
    if [[ -z ${best[$binary]:-} ]] || awk -v a="$t" -v b="${best[$binary]}" 'BEGIN { exit !(a < b) }'; then
      best[$binary]=$t
    fi
  done
done
for binary in "$@"; do printf '%-40s best user time %s s\n' "$binary" "${best[$binary]}"; done
