#!/usr/bin/env bash
# Whole-process timing of the ordered block pipeline on N generated pair-1
# samples (default 1,000,000; bench/gen_ocean_input.awk): `ventiq batch` with
# -j 1 and with every core, and the interactive batch mode scripted through
# plain mode (its pipeline uses every core), R rounds of each, interleaved
# (default 3). With a reference binary its -j 1 and every-core runs join the
# rounds. Prints the best and median wall time and the peak resident memory
# of each, then the ratios:
#   every core / -j 1                      (how far the run scales)
#   interactive batch mode / every core    (the interactive mode's cost)
#   -j 1 / the reference's -j 1            (no slower on one thread)
# and checks that -j 1, 2, 3, 7 and every core write the same bytes, and that
# the interactive mode's result lines are those of `ventiq batch`. On a
# shared machine one core's speed drifts from minute to minute: the best of
# several runs is the figure of the program, the median that of the machine.
#
# Usage: bash bench/pipeline_bench.sh path/to/ventiq [REFERENCE|-] [N] [R]
set -euo pipefail

ventiq=$(realpath "${1:?usage: pipeline_bench.sh path/to/ventiq [REFERENCE|-] [N] [R]}")
reference=${2:--}
[[ $reference == - ]] || reference=$(realpath "$reference")
n=${3:-1000000}
runs=${4:-3}
cores=$(nproc)
[[ -x /usr/bin/time ]] || { echo "pipeline_bench.sh needs GNU time (apt-get install time)" >&2; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/ventiq-pipeline-bench-XXXXXX")
trap 'rm -rf "$tmp"' EXIT

awk -v n="$n" -f "$(dirname "$0")/gen_ocean_input.awk" > "$tmp/bench.inp"
echo "input: $n samples, $(($(stat -c %s "$tmp/bench.inp") / 1048576)) MiB; $cores cores; $runs rounds"

# "wall_s peak_rss_kb" of the run whose GNU time report is file $1.
usage() {
  local wall rss
  wall=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$1" |
         awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$1")
  echo "$wall $rss"
}

# ventiq batch: program, jobs, output name.
batch() {
  /usr/bin/time -v -o "$tmp/usage" "$1" batch -q -j "$2" -o "$tmp/$3" "$tmp/bench.inp" 2> "$tmp/warnings"
  usage "$tmp/usage"
}

# The interactive batch mode through plain mode: banner, three help pages and
# the help menu; batch input from the overview; pair 1; the set-up dialog
# with the defaults, output bench.out; "n" at the end-of-batch question.
printf '%s\n' "" "" "" "" "" "1" "2" "" "" "bench.inp" "" "" "" "" "" "Y" "" "n" > "$tmp/answers"
interactive() {
  rm -f "$tmp/bench.out"
  (cd "$tmp" && /usr/bin/time -v -o usage "$1" < answers > screens.txt)
  if grep -q '    ERROR ' "$tmp/screens.txt"; then
    echo "the interactive run failed" >&2
    tail -n 26 "$tmp/screens.txt" >&2
    exit 1
  fi
  usage "$tmp/usage"
}

declare -A walls rss
note() {  # name wall rss_kb
  walls[$1]+="$2 "
  local r=${rss[$1]:-0}
  (($3 > r)) && r=$3
  rss[$1]=$r
}
for ((i = 0; i < runs; i++)); do
  read -r w r < <(batch "$ventiq" 1 out.1) && note "batch -j 1" "$w" "$r"
  read -r w r < <(batch "$ventiq" "$cores" out.all) && note "batch -j $cores" "$w" "$r"
  read -r w r < <(interactive "$ventiq") && note "interactive" "$w" "$r"
  if [[ $reference != - ]]; then
    read -r w r < <(batch "$reference" 1 ref.1) && note "reference -j 1" "$w" "$r"
    read -r w r < <(batch "$reference" "$cores" ref.all) && note "reference -j $cores" "$w" "$r"
  fi
done

# The same bytes for any number of threads, and from the interactive mode
# (after the header lines, which name the input and the date).
for j in 2 3 7; do
  batch "$ventiq" "$j" "out.$j" > /dev/null
  cmp -s "$tmp/out.1" "$tmp/out.$j" || { echo "outputs of -j 1 and -j $j differ" >&2; exit 1; }
done
cmp -s "$tmp/out.1" "$tmp/out.all" || { echo "outputs of -j 1 and -j $cores differ" >&2; exit 1; }
cmp -s <(tail -n +3 "$tmp/out.1") <(tail -n +3 "$tmp/bench.out") ||
  { echo "the interactive mode's result lines differ from ventiq batch's" >&2; exit 1; }
lines=$(wc -l < "$tmp/out.1")
((lines == n + 3)) || { echo "output has $lines lines, expected $((n + 3))" >&2; exit 1; }

best() { printf '%s\n' $1 | sort -g | head -n 1; }
median() { printf '%s\n' $1 | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
printf '%-22s %9s %9s %14s %12s\n' run best_s median_s samples_per_s peak_rss_MB
for name in "batch -j 1" "batch -j $cores" "interactive" "reference -j 1" "reference -j $cores"; do
  [[ -n ${walls[$name]:-} ]] || continue
  awk -v name="$name" -v n="$n" -v b="$(best "${walls[$name]}")" -v m="$(median "${walls[$name]}")" \
      -v r="${rss[$name]}" 'BEGIN { printf "%-22s %9.2f %9.2f %14.0f %12.1f\n", name, b, m, n / b, r / 1024 }'
done
ratio() {  # label numerator denominator
  awk -v l="$1" -v a="$(best "${walls[$2]}")" -v b="$(best "${walls[$3]}")" \
      'BEGIN { printf "%-44s %.3f\n", l ":", (b > 0 ? a / b : 0) }'
}
ratio "every core / -j 1 (best)" "batch -j $cores" "batch -j 1"
ratio "interactive / every core (best)" "interactive" "batch -j $cores"
if [[ $reference != - ]]; then
  ratio "-j 1 / reference -j 1 (best)" "batch -j 1" "reference -j 1"
  ratio "every core / reference every core (best)" "batch -j $cores" "reference -j $cores"
fi
echo "outputs of -j 1, 2, 3, 7 and $cores and of the interactive mode: the same"
