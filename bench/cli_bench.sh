#!/usr/bin/env bash
# Whole-process timing of `ventiq batch`: N generated pair-1 samples (default
# 1,000,000; bench/gen_ocean_input.awk, as batch_bench.sh) run with -j 1 and
# with every core. Prints the wall time, samples per second and peak resident
# memory of each run (GNU time -v), the ratio of the two wall times, and
# checks that both outputs are the same bytes.
#
# Usage: bash bench/cli_bench.sh path/to/ventiq [N]
set -euo pipefail

ventiq=$(realpath "${1:?usage: cli_bench.sh path/to/ventiq [N]}")
n=${2:-1000000}
cores=$(nproc)
[[ -x /usr/bin/time ]] || { echo "cli_bench.sh needs GNU time (apt-get install time)" >&2; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/ventiq-cli-bench-XXXXXX")
trap 'rm -rf "$tmp"' EXIT

awk -v n="$n" -f "$(dirname "$0")/gen_ocean_input.awk" > "$tmp/bench.inp"
echo "input: $n samples, $(($(stat -c %s "$tmp/bench.inp") / 1048576)) MiB; $cores cores"

# One run; prints "wall_s peak_rss_kb".
run() {
  /usr/bin/time -v -o "$tmp/usage.$1" "$ventiq" batch -q -j "$1" -o "$tmp/out.$1" "$tmp/bench.inp"
  local wall rss
  wall=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$tmp/usage.$1" |
         awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$tmp/usage.$1")
  echo "$wall $rss"
}

read -r wall1 rss1 < <(run 1)
read -r wallN rssN < <(run "$cores")
cmp -s "$tmp/out.1" "$tmp/out.$cores" || { echo "outputs of -j 1 and -j $cores differ" >&2; exit 1; }
lines=$(wc -l < "$tmp/out.1")
((lines == n + 3)) || { echo "output has $lines lines, expected $((n + 3))" >&2; exit 1; }

printf '%-8s %9s %14s %12s\n' jobs wall_s samples_per_s peak_rss_MB
awk -v n="$n" -v j="1" -v w="$wall1" -v r="$rss1" 'BEGIN { printf "%-8s %9.2f %14.0f %12.1f\n", j, w, n / w, r / 1024 }'
awk -v n="$n" -v j="$cores" -v w="$wallN" -v r="$rssN" 'BEGIN { printf "%-8s %9.2f %14.0f %12.1f\n", j, w, n / w, r / 1024 }'
awk -v a="$wall1" -v b="$wallN" 'BEGIN { printf "ratio (-j 1 / -j all): %.2f\n", (b > 0 ? a / b : 0) }'
