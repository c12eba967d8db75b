#!/usr/bin/env bash
# The performance ratios of the program, from whole-process timings made side
# by side in one run: N generated pair-1 samples (bench/gen_ocean_input.awk,
# default 1,000,000), every configuration run once per round, R rounds
# interleaved (default 3), the best wall time of each configuration taken (on
# a shared machine one core's speed drifts from minute to minute: the best of
# several runs is the figure of the program). Reports
#
#   csv / classic           ventiq batch --format csv against classic, -j 1
#   every core / one thread ventiq batch classic on every core (its default
#                           threads) against -j 1
#   uncertainty             ventiq batch --format csv --uncertainty --u-ta 2
#                           --u-tc 2 (the constants' default uncertainties),
#                           -j 1, on N/10 samples: the time per record in
#                           plain csv records' worth
#   plain mode / batch      the interactive batch mode through plain mode
#                           (answers as bench/batch_bench.sh gives them)
#                           against ventiq batch classic on every core
#   ventiq.solve            the Python module on the N samples (every core),
#                           timed around the call, the best of five calls
#   -j 1 classic after / before, and ventiq.solve after / before, when a
#                           baseline build directory is given
#   peak memory             the largest resident set of the program's runs
#                           (GNU time; the Python runs hold their arrays)
#
# and checks that the outputs of -j 1 and of every core are the same bytes.
#
# Usage: bash bench/ratio_bench.sh BUILD_DIR [BASELINE_BUILD_DIR|-] [N] [R]
#   BUILD_DIR holds ventiq (and python/ventiq for the Python figures).
set -euo pipefail

build=$(realpath "${1:?usage: ratio_bench.sh BUILD_DIR [BASELINE_BUILD_DIR|-] [N] [R]}")
baseline=${2:--}
[[ $baseline != - ]] && baseline=$(realpath "$baseline")
n=${3:-1000000}
rounds=${4:-3}
cores=$(nproc)
here=$(cd "$(dirname "$0")" && pwd)
[[ -x /usr/bin/time ]] || { echo "ratio_bench.sh needs GNU time (apt-get install time)" >&2; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/ventiq-ratio-bench-XXXXXX")
trap 'rm -rf "$tmp"' EXIT

awk -v n="$n" -f "$here/gen_ocean_input.awk" > "$tmp/bench.inp"
nu=$((n / 10))
head -n $((nu + 1)) "$tmp/bench.inp" > "$tmp/u.inp"
echo "input: $n samples ($nu for the uncertainty), $(($(stat -c %s "$tmp/bench.inp") / 1048576)) MiB; $cores cores; $rounds rounds"

# The answers of the interactive batch mode (see batch_bench.sh).
printf '%s\n' "" "" "" "" "" "1" "2" "" "" bench.inp "" "" "" "" "" "Y" "" "n" > "$tmp/answers"

python_ok() { [[ -d $1/python/ventiq ]] && PYTHONPATH=$1/python /usr/bin/python3 -c 'import ventiq' 2> /dev/null; }
cat > "$tmp/solve.py" << 'EOF'
import sys, time
import numpy as np
import ventiq
n = int(sys.argv[1])
rng = np.random.default_rng(1)
args = dict(ta=rng.uniform(2150, 2450, n), tc=rng.uniform(1900, 2250, n), sal=rng.uniform(30, 38, n),
            t=rng.uniform(-1.5, 30, n), p=rng.uniform(0, 6000, n), tp=rng.uniform(0, 3, n),
            tsi=rng.uniform(0, 150, n), t_out=rng.uniform(-1.5, 30, n), p_out=rng.uniform(0, 6000, n))
# The best of five calls: the spread of one call on a shared machine (10 %)
# is larger than the changes measured.
best = float("inf")
for _ in range(5):
    start = time.perf_counter()
    ventiq.solve(**args)
    best = min(best, time.perf_counter() - start)
print(best)
EOF

# The configurations: a name and a command run in $tmp (output to out.<name>).
names=() commands=()
add() { names+=("$1"); commands+=("$2"); }
add classic1 "'$build/ventiq' batch -q -j 1 -o out.classic1 bench.inp"
add classicN "'$build/ventiq' batch -q -o out.classicN bench.inp"
add csv1 "'$build/ventiq' batch -q -j 1 --format csv -o out.csv1 bench.inp"
add u1 "'$build/ventiq' batch -q -j 1 --format csv --uncertainty --u-ta 2 --u-tc 2 -o out.u1 u.inp"
add plain "'$build/ventiq' < answers > screens.plain"
if [[ $baseline != - ]]; then
  add base_classic1 "'$baseline/ventiq' batch -q -j 1 -o out.base_classic1 bench.inp"
fi
python_ok "$build" && add solve "PYTHONPATH='$build/python' /usr/bin/python3 solve.py $n > solve.solve"
[[ $baseline != - ]] && python_ok "$baseline" &&
  add base_solve "PYTHONPATH='$baseline/python' /usr/bin/python3 solve.py $n > solve.base_solve"

declare -A best peak
for name in "${names[@]}"; do best[$name]=""; peak[$name]=0; done
for ((round = 1; round <= rounds; round++)); do
  for i in "${!names[@]}"; do
    name=${names[$i]}
    # Each run writes a new file: the old one is removed first, outside the
    # timing (overwriting a file of hundreds of MB costs ext4 tens of ms in
    # the truncation and in the flush on close it then makes, which are not
    # the program's work).
    rm -f "$tmp/out.$name"
    [[ $name == plain ]] && rm -f "$tmp/bench.out"
    # Warnings (records outside a fit's published range) go to a file.
    (cd "$tmp" && /usr/bin/time -f '%e %M' -o "time.$name" bash -c "${commands[$i]}" 2> "err.$name") ||
      { echo "$name failed:" >&2; tail -n 5 "$tmp/err.$name" >&2; exit 1; }
    read -r wall rss < "$tmp/time.$name"
    # The Python figure is the call itself, without the start of the interpreter.
    [[ $name == solve || $name == base_solve ]] && wall=$(cat "$tmp/solve.$name")
    if [[ -z ${best[$name]} ]] || awk -v a="$wall" -v b="${best[$name]}" 'BEGIN { exit !(a < b) }'; then
      best[$name]=$wall
    fi
    ((rss > peak[$name])) && peak[$name]=$rss
  done
done

cmp -s "$tmp/out.classic1" "$tmp/out.classicN" || { echo "outputs of -j 1 and of every core differ" >&2; exit 1; }
lines=$(wc -l < "$tmp/out.classic1")
((lines == n + 3)) || { echo "output has $lines lines, expected $((n + 3))" >&2; exit 1; }
plain_lines=$(wc -l < "$tmp/bench.out")
if ((plain_lines != n + 3)) || grep -q '    ERROR ' "$tmp/screens.plain"; then
  echo "the interactive batch run failed: $plain_lines output lines" >&2
  exit 1
fi

printf '\n%-14s %9s %12s\n' run best_s peak_rss_MB
for name in "${names[@]}"; do
  awk -v a="$name" -v w="${best[$name]}" -v r="${peak[$name]}" 'BEGIN { printf "%-14s %9.3f %12.1f\n", a, w, r / 1024 }'
done

ratio() { awk -v a="$2" -v b="$3" -v l="$1" -v t="$4" 'BEGIN { printf "%-44s %7.2f   (%s)\n", l, (b > 0 ? a / b : 0), t }'; }
echo
ratio "csv / classic, -j 1" "${best[csv1]}" "${best[classic1]}" "at most 1.1"
ratio "every core / one thread, classic" "${best[classicN]}" "${best[classic1]}" "at most 0.09"
u_per=$(awk -v u="${best[u1]}" -v nu="$nu" 'BEGIN { print u / nu }')
csv_per=$(awk -v c="${best[csv1]}" -v n="$n" 'BEGIN { print c / n }')
awk -v u="$u_per" 'BEGIN { printf "%-44s %7.1f us\n", "uncertainty, per record, -j 1", u * 1e6 }'
ratio "uncertainty per record / plain csv record" "$u_per" "$csv_per" "at most 8"
ratio "plain mode / ventiq batch on every core" "${best[plain]}" "${best[classicN]}" "at most 1.3"
[[ -n ${best[base_classic1]+x} ]] && ratio "-j 1 classic, after / before" "${best[classic1]}" "${best[base_classic1]}" "at most 1.0"
[[ -n ${best[solve]+x} ]] && awk -v s="${best[solve]}" -v n="$n" 'BEGIN { printf "%-44s %7.3f s\n", "ventiq.solve, " n " samples, every core", s }'
[[ -n ${best[base_solve]+x} ]] && ratio "ventiq.solve, after / before" "${best[solve]}" "${best[base_solve]}" "at most 1.0"
most=0
for name in classic1 classicN csv1 u1 plain; do ((peak[$name] > most)) && most=${peak[$name]}; done
awk -v r="$most" 'BEGIN { printf "%-44s %7.1f MB   (under 64)\n", "peak memory, largest run of the program", r / 1024 }'
