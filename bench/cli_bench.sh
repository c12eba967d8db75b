#!/usr/bin/env bash
# Whole-process timing of `ventiq batch`: N generated pair-1 samples (default
# 1,000,000; bench/gen_ocean_input.awk, as batch_bench.sh) run with -j 1 and
# with every core, R times each, alternating (default 3). Prints the best and
# the median wall time, the samples per second of the best run and the peak
# resident memory (GNU time -v), the ratio of the best wall times, and checks
# that both outputs are the same bytes. On a shared machine one core's speed
# drifts by tens of percent from one minute to the next: the best of several
# runs is the figure of the program, the median that of the machine.
#
# Usage: bash bench/cli_bench.sh path/to/ventiq [N] [R]
set -euo pipefail

ventiq=$(realpath "${1:?usage: cli_bench.sh path/to/ventiq [N]}")
n=${2:-1000000}
runs=${3:-3}
cores=$(nproc)
[[ -x /usr/bin/time ]] || { echo "cli_bench.sh needs GNU time (apt-get install time)" >&2; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/ventiq-cli-bench-XXXXXX")
trap 'rm -rf "$tmp"' EXIT

awk -v n="$n" -f "$(dirname "$0")/gen_ocean_input.awk" > "$tmp/bench.inp"
echo "input: $n samples, $(($(stat -c %s "$tmp/bench.inp") / 1048576)) MiB; $cores cores"

# One run; prints "wall_s peak_rss_kb".
run() {
  # The warnings (records outside the published range of a fit) go to a file.
  /usr/bin/time -v -o "$tmp/usage.$1" "$ventiq" batch -q -j "$1" -o "$tmp/out.$1" "$tmp/bench.inp" 2> "$tmp/warnings.$1"
  local wall rss
  wall=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$tmp/usage.$1" |
         awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$tmp/usage.$1")
  echo "$wall $rss"
}

walls_1=() walls_all=() rss1=0 rssN=0
for ((i = 0; i < runs; i++)); do
  read -r w r < <(run 1)
  walls_1+=("$w") && ((r > rss1)) && rss1=$r
  read -r w r < <(run "$cores")
  walls_all+=("$w") && ((r > rssN)) && rssN=$r
done
cmp -s "$tmp/out.1" "$tmp/out.$cores" || { echo "outputs of -j 1 and -j $cores differ" >&2; exit 1; }
lines=$(wc -l < "$tmp/out.1")
((lines == n + 3)) || { echo "output has $lines lines, expected $((n + 3))" >&2; exit 1; }

# "best median" of a list of wall times.
best_median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print a[1], a[int((NR + 1) / 2)] }'; }
read -r best1 median1 < <(best_median "${walls_1[@]}")
read -r bestN medianN < <(best_median "${walls_all[@]}")

echo "$runs runs each"
printf '%-8s %9s %9s %14s %12s\n' jobs best_s median_s samples_per_s peak_rss_MB
awk -v n="$n" -v j="1" -v w="$best1" -v m="$median1" -v r="$rss1" 'BEGIN { printf "%-8s %9.2f %9.2f %14.0f %12.1f\n", j, w, m, n / w, r / 1024 }'
awk -v n="$n" -v j="$cores" -v w="$bestN" -v m="$medianN" -v r="$rssN" 'BEGIN { printf "%-8s %9.2f %9.2f %14.0f %12.1f\n", j, w, m, n / w, r / 1024 }'
awk -v a="$best1" -v b="$bestN" 'BEGIN { printf "ratio (-j 1 / -j all, best): %.2f\n", (b > 0 ? a / b : 0) }'
