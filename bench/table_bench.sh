#!/usr/bin/env bash
# Whole-process timing of `ventiq table` against `ventiq batch --format csv`
# on the same rows: the N generated samples of gen_ocean_input.awk (default
# 1,000,000; its header row names S, TP, TSi, T, P, Tout, Pout, TA, TC, which
# the table command finds by name), with -j 1 and with every core, R runs of
# each alternating (default 3). The table runs twice: with its default
# results (eleven quantities at input and at output conditions, from the
# report of every quantity) and with --quantities the batch csv's columns
# (TC at input, pH, fCO2, both omegas, HCO3 and CO3 at both conditions).
# Prints the best and the median wall time, the rows per second of the best
# run and the ratio to batch. The best of several runs is the figure of the
# program on a shared machine, the median that of the machine.
#
# Usage: bash bench/table_bench.sh path/to/ventiq [N] [R]
set -euo pipefail

ventiq=$(realpath "${1:?usage: table_bench.sh path/to/ventiq [N] [R]}")
n=${2:-1000000}
runs=${3:-3}
cores=$(nproc)

tmp=$(mktemp -d "${TMPDIR:-/tmp}/ventiq-table-bench-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
awk -v n="$n" -f "$(dirname "$0")/gen_ocean_input.awk" > "$tmp/bench.csv"
echo "input: $n rows, $(($(stat -c %s "$tmp/bench.csv") / 1048576)) MiB; $cores cores"

# One run of a command line; prints the wall time in seconds.
timed() {
  local start end
  start=$(date +%s.%N)
  "$@" > /dev/null 2> "$tmp/warnings"
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

declare -A walls
cases=(batch table table_batch_columns)
command_of() {
  case $1 in
    batch) echo batch --format csv -q -j "$2" "$tmp/bench.csv" ;;
    table) echo table -q -j "$2" "$tmp/bench.csv" ;;
    table_batch_columns) echo table -q -j "$2" --quantities tc,ph,fco2,omega_calcite,omega_aragonite,hco3,co3 "$tmp/bench.csv" ;;
  esac
}
for ((i = 0; i < runs; i++)); do
  for jobs in 1 "$cores"; do
    for c in "${cases[@]}"; do
      # shellcheck disable=SC2046
      walls[$c.$jobs]+="$(timed "$ventiq" $(command_of "$c" "$jobs")) "
    done
  done
done

best_median() { printf '%s\n' $1 | sort -g | awk '{ a[NR] = $1 } END { print a[1], a[int((NR + 1) / 2)] }'; }
printf '%-22s %5s %8s %9s %12s %14s\n' command jobs best_s median_s rows_per_s best/batch
for jobs in 1 "$cores"; do
  read -r base _ < <(best_median "${walls[batch.$jobs]}")
  for c in "${cases[@]}"; do
    read -r best median < <(best_median "${walls[$c.$jobs]}")
    awk -v c="$c" -v j="$jobs" -v b="$best" -v m="$median" -v n="$n" -v base="$base" \
      'BEGIN { printf "%-22s %5s %8.2f %9.2f %12.0f %14.2f\n", c, j, b, m, n / b, b / base }'
  done
done
