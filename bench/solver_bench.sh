#!/usr/bin/env bash
# The solvers on river waters, whole-process, one thread (`ventiq batch
# --format csv -j 1`):
#
#   1. failures: per constants choice, the records of a seeded river set
#      (bench/gen_river_input.awk: S 0.05-5, TA 50-500 umol/kg-SW, TSi 0-200;
#      pairs 1 and 3, and pair 2 with the Peng constants, TSi 20-200) whose
#      computation fails, with --solver classic and with --solver bracketed;
#   2. cost: the time per sample of an ocean set (bench/gen_ocean_input.awk)
#      and of a set of hard samples alone (river records of the Peng
#      constants, pair 1, on which the classic solver fails), each the best
#      user time of RUNS runs; the ratio is what a hard sample costs in ocean
#      samples. The river set as a whole is timed with both solvers too.
#
# Run it under the bench lock on a shared machine:
#   flock /work/bench.lock bash bench/solver_bench.sh build/ventiq
#
# Usage: bash bench/solver_bench.sh path/to/ventiq [N river records] [RUNS]
set -euo pipefail

ventiq=$(realpath "${1:?usage: solver_bench.sh path/to/ventiq [N] [RUNS]}")
n=${2:-50000}
runs=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/ventiq-solver-XXXXXX")
trap 'rm -rf "$tmp"' EXIT

for pair in 1 2 3; do
  awk -v n="$n" -v pair="$pair" -f "$here/gen_river_input.awk" > "$tmp/river$pair.inp"
done

# run INPUT OUTPUT OPTIONS...: the csv of one run, its warnings beside it.
run() {
  local input=$1 output=$2
  shift 2
  "$ventiq" batch --format csv -j 1 -q --no-range-warnings "$@" -o "$output" "$input" 2> "$output.err" || true
}
# The records of a csv whose pH at input or output conditions is missing.
failed() { awk -F, 'NR > 1 && ($11 == "" || $13 == "") { n++ } END { print n + 0 }' "$1"; }

echo "failures per $n river records (classic -> bracketed):"
printf '%-18s %-22s %-22s %-22s\n' constants "pair 1 (TA, TC)" "pair 3 (TA, fCO2)" "pair 2 (TA, pH)"
for constants in roy goyet-poisson hansson mehrbach hansson-mehrbach peng lueker millero2010 waters2014 sulpis2020; do
  line=$(printf '%-18s' "$constants")
  pairs=(1 3)
  [[ $constants == peng ]] && pairs=(1 3 2)
  for pair in "${pairs[@]}"; do
    cells=""
    for solver in classic bracketed; do
      run "$tmp/river$pair.inp" "$tmp/out.csv" --pair "$pair" --constants "$constants" --solver "$solver"
      count=$(failed "$tmp/out.csv")
      cells+=$(awk -v c="$count" -v n="$n" 'BEGIN { printf "%.2f%%", 100 * c / n }')
      [[ $solver == classic ]] && cells+=" -> "
    done
    line+=$(printf ' %-22s' "$cells")
  done
  echo "$line"
done

# The hard set: the records of a Peng pair-1 river set four times as large
# that the classic solver fails (about one in four).
awk -v n="$((4 * n))" -v pair=1 -v seed=7 -f "$here/gen_river_input.awk" > "$tmp/large.inp"
run "$tmp/large.inp" "$tmp/large.csv" --pair 1 --constants peng --solver classic
{
  head -1 "$tmp/large.inp"
  awk -F, 'NR == FNR { if (FNR > 1 && ($11 == "" || $13 == "")) bad[FNR] = 1; next } FNR > 1 && bad[FNR]' \
    "$tmp/large.csv" "$tmp/large.inp"
} > "$tmp/hard.inp"
hard=$(($(wc -l < "$tmp/hard.inp") - 1))
awk -v n="$n" -f "$here/gen_ocean_input.awk" > "$tmp/ocean.inp"

# best INPUT OPTIONS...: the best user time of RUNS runs, in seconds.
best() {
  local input=$1 t b=""
  shift
  for ((r = 0; r < runs; r++)); do
    /usr/bin/time -f '%U' -o "$tmp/time" "$ventiq" batch --format csv -j 1 -q --no-range-warnings "$@" \
      -o /dev/null "$input" 2> /dev/null || true
    t=$(tail -1 "$tmp/time")
    if [[ -z $b ]] || awk -v a="$t" -v b="$b" 'BEGIN { exit !(a < b) }'; then b=$t; fi
  done
  echo "$b"
}
per() { awk -v t="$1" -v n="$2" 'BEGIN { printf "%.2f", 1e6 * t / n }'; }

ocean=$(best "$tmp/ocean.inp" --constants roy)
oceanClassic=$(best "$tmp/ocean.inp" --constants roy --solver classic)
hardTime=$(best "$tmp/hard.inp" --constants peng)
river=$(best "$tmp/river1.inp" --constants peng)
riverClassic=$(best "$tmp/river1.inp" --constants peng --solver classic)
echo
echo "cost per sample, one thread (best user time of $runs runs; the process start included):"
echo "  ocean set, $n records, roy:            bracketed $(per "$ocean" "$n") us, classic $(per "$oceanClassic" "$n") us"
echo "  river set, $n records, peng pair 1:    bracketed $(per "$river" "$n") us, classic $(per "$riverClassic" "$n") us (classic fails its hard records)"
echo "  hard set, $hard records classic fails: bracketed $(per "$hardTime" "$hard") us"
awk -v h="$hardTime" -v nh="$hard" -v o="$ocean" -v n="$n" \
  'BEGIN { printf "  a hard sample costs %.1f ocean samples\n", (h / nh) / (o / n) }'
