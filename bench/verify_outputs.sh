#!/usr/bin/env bash
# Byte-for-byte comparison of two builds of the program: a reference binary
# (built from an earlier commit) and a candidate. For a speed-up that must not
# change a single output bit.
#
#   - `ventiq batch`, classic and csv, on generated inputs of every pair
#     (bench/gen_mixed_input.awk: missing values, failing samples, odd fields),
#     for every constants choice, pH scale, bisulfate choice and gas option;
#     standard output, standard error and the exit status are compared;
#   - uncertainty propagation (csv, with the budget) for every pair;
#   - the record-layout options (ID fields, header lines, designator, no
#     flag, titles, CR LF, --strict) and -j 1 against -j 8;
#   - a large run (default 300,000 records) with every core and with -j 1;
#   - `ventiq sample` (table and JSON, with sensitivities) over a grid;
#   - the interactive batch mode scripted through plain mode (every pair and
#     constants choice; traps continued, restarted, ended; a full disk; the
#     single sample after the run): screens and output file;
#   - the Python module next to each binary (build/python), when both have
#     one (bench/verify_python.py).
#
# Usage: bash bench/verify_outputs.sh REFERENCE CANDIDATE [records per input] [large N]
# Exit status 0 when every output is the same.
set -uo pipefail

ref=$(realpath "${1:?usage: verify_outputs.sh REFERENCE CANDIDATE [records] [large N]}")
new=$(realpath "${2:?usage: verify_outputs.sh REFERENCE CANDIDATE [records] [large N]}")
records=${3:-3000}
large=${4:-300000}
here=$(cd "$(dirname "$0")" && pwd)
jobs=${VERIFY_JOBS:-8}

tmp=$(mktemp -d "${TMPDIR:-/tmp}/ventiq-verify-XXXXXX")
trap '[[ -n ${KEEP:-} ]] || rm -rf "$tmp"' EXIT
mkdir -p "$tmp/in" "$tmp/ref" "$tmp/new"

for pair in 1 2 3 4 5 6; do
  awk -v n="$records" -v pair="$pair" -v seed="$((pair * 7 + 1))" -f "$here/gen_mixed_input.awk" > "$tmp/in/p$pair.inp"
  awk -v n="$records" -v pair="$pair" -v seed="$((pair * 7 + 2))" -f "$here/gen_mixed_input.awk" > "$tmp/in/q$pair.inp"
done

# One case per line: a name and the arguments of `ventiq batch` (the input last).
cases="$tmp/cases"
: > "$cases"
add() { printf '%s\n' "$*" >> "$cases"; }
for pair in 1 2 3 4 5 6; do
  for constants in 1 2 3 4 5 6 7 8; do
    if ((constants == 8)); then scales=(none); kso4s=(none); else scales=(total seawater free nbs); kso4s=(dickson khoo); fi
    for scale in "${scales[@]}"; do
      for kso4 in "${kso4s[@]}"; do
        for gas in f p; do
          for format in classic csv; do
            opts="--pair $pair --constants $constants --format $format -j 2"
            [[ $scale != none ]] && opts+=" --scale $scale"
            [[ $kso4 != none ]] && opts+=" --kso4 $kso4"
            [[ $gas == p ]] && opts+=" --pco2"
            input=p$pair
            [[ $kso4 == khoo ]] && input=q$pair
            add "m_${pair}_${constants}_${scale}_${kso4}_${gas}_${format} $opts in/$input.inp"
          done
        done
      done
    done
  done
done
# The layout options, on pair 1 and pair 5 inputs.
for format in classic csv; do
  for input in p1 q5; do
    pair=${input:1}
    add "id0_${input}_$format --pair $pair --format $format --id-fields 0 in/$input.inp"
    add "id2_${input}_$format --pair $pair --format $format --id-fields 2 in/$input.inp"
    add "hdr0_${input}_$format --pair $pair --format $format --header-lines 0 in/$input.inp"
    add "hdr3_${input}_$format --pair $pair --format $format --header-lines 3 in/$input.inp"
    add "mvd_${input}_$format --pair $pair --format $format --missing -999 in/$input.inp"
    add "mvd0_${input}_$format --pair $pair --format $format --missing 0 in/$input.inp"
    add "noflag_${input}_$format --pair $pair --format $format --no-flag in/$input.inp"
    add "title_${input}_$format --pair $pair --format $format --title first --title second in/$input.inp"
    add "strict_${input}_$format --pair $pair --format $format --strict in/$input.inp"
    add "j1_${input}_$format --pair $pair --format $format -j 1 in/$input.inp"
    add "j8_${input}_$format --pair $pair --format $format -j 8 in/$input.inp"
  done
  add "crlf_p1_$format --format $format --crlf in/p1.inp"
done

# Uncertainty propagation (csv): every pair with uncertainties of its given
# values and of the conditions, the constants' defaults and the budget, for
# constants of the interactive program (7 counts TP in TA) and beyond it.
for pair in 1 2 3 4 5 6; do
  case $pair in
    1) u="--u-ta 2 --u-tc 2" ;; 2) u="--u-ta 2 --u-ph 0.01" ;; 3) u="--u-ta 2 --u-fco2 2" ;;
    4) u="--u-tc 2 --u-ph 0.01" ;; 5) u="--u-tc 2 --u-pco2 2 --pco2" ;; 6) u="--u-ph 0.01 --u-fco2 2" ;;
  esac
  for constants in 1 7 10; do
    add "u_${pair}_${constants} --pair $pair --constants $constants --format csv --uncertainty --budget $u --u-sal 0.01 --u-t 0.05 --u-tp 0.1 --u-tsi 1 in/p$pair.inp"
  done
done
add "u_1_none --format csv --uncertainty --u-ta 2 --u-tc 2 --u-constants none -j 1 in/p1.inp"

# Runs one case with one binary into dir/name.{out,err,rc}.
run_case() {
  local binary=$1 dir=$2 name=$3
  shift 3
  (cd "$tmp" && "$binary" batch -q "$@" > "$dir/$name.out" 2> "$dir/$name.err"; echo $? > "$dir/$name.rc")
}
export -f run_case
export tmp

echo "verify: $(wc -l < "$cases") batch cases of $records records, reference and candidate"
for side in ref new; do
  binary=$ref
  [[ $side == new ]] && binary=$new
  # shellcheck disable=SC2016
  xargs -P "$jobs" -L 1 bash -c 'run_case "$@"' run_case "$binary" "$tmp/$side" < "$cases"
done

failures=0
differ() {
  echo "DIFFERS: $1"
  failures=$((failures + 1))
}
while read -r name _; do
  for ext in out err rc; do
    cmp -s "$tmp/ref/$name.$ext" "$tmp/new/$name.$ext" || differ "$name.$ext"
  done
done < "$cases"

# The large run: pair 1 with the odd fields, every core and -j 1.
awk -v n="$large" -v pair=1 -v seed=99 -f "$here/gen_mixed_input.awk" > "$tmp/in/large.inp"
for side in ref new; do
  binary=$ref
  [[ $side == new ]] && binary=$new
  "$binary" batch -q in/large.inp > /dev/null 2>&1 < /dev/null || true  # warm the cache
  (cd "$tmp" && "$binary" batch -q in/large.inp > "$side/large.out" 2> "$side/large.err"; echo $? > "$side/large.rc")
  (cd "$tmp" && "$binary" batch -q -j 1 --format csv in/large.inp > "$side/large1.out" 2> "$side/large1.err")
done
for f in large.out large.err large.rc large1.out large1.err; do
  cmp -s "$tmp/ref/$f" "$tmp/new/$f" || differ "$f"
done
echo "verify: large run of $large records done"

# ventiq sample over a grid of pairs, choices and conditions. Every case names
# its output conditions (without, ventiq sample reports the input conditions
# alone; it once took the form's 5 deg C and 0 dbar), so that a build before
# and after that rule compare.
sample_count=0
for pair in 1 2 3 4 5 6; do
  case $pair in
    1) g=(--ta 2300 --tc 2100) ;; 2) g=(--ta 2300 --ph 7.9) ;; 3) g=(--ta 2300 --fco2 600) ;;
    4) g=(--tc 2100 --ph 8.1) ;; 5) g=(--tc 2100 --pco2 400) ;; 6) g=(--ph 7.8 --fco2 800) ;;
  esac
  for constants in 1 2 3 4 5 6 7 8; do
    for cond in "--sal 35 --t-in 20 --p-in 0 --t-out 5" "--sal 33.5 --t-in 2 --p-in 4000 --t-out 25 --p-out 10 --tp 2 --tsi 50" "--sal 0 --t-out 5"; do
      for extra in "" "--json --sensitivities"; do
        # shellcheck disable=SC2086
        "$ref" sample --pair "$pair" --constants "$constants" "${g[@]}" $cond $extra > "$tmp/ref/s.out" 2>&1
        echo $? >> "$tmp/ref/s.out"
        # shellcheck disable=SC2086
        "$new" sample --pair "$pair" --constants "$constants" "${g[@]}" $cond $extra > "$tmp/new/s.out" 2>&1
        echo $? >> "$tmp/new/s.out"
        cmp -s "$tmp/ref/s.out" "$tmp/new/s.out" || differ "sample $pair $constants $cond $extra"
        sample_count=$((sample_count + 1))
      done
    done
  done
done
echo "verify: $sample_count sample commands done"

# The interactive batch mode through plain mode (bench/plain_driver.py): every
# pair and constants choice, fCO2 and pCO2, with the trap continued at every
# failing record, restarted at the third, or the program ended at the fifth;
# then (after ANOTHER?, or after the restart) a single sample with the
# defaults the run left. And runs whose disk fills up (a file size limit)
# while the records are written, restarted at the first or second trap.
# Every screen, the output file and the exit status are compared.
plain_answers() {  # pair constants gas after-the-run...
  local pair=$1 constants=$2 gas=$3
  shift 3
  printf '%s\n' "" "" "" "" "" 1 2 2 "$constants" 3 "$gas" "" "$pair" b.inp "" "" "" "" "" Y "" "$@"
  for _ in $(seq 1 24); do printf '\n'; done
  printf 'E\nE\n'
}
plain_compare() {  # name input answers driver-options...
  local name=$1 input=$2 answers=$3
  shift 3
  for side in ref new; do
    binary=$ref
    [[ $side == new ]] && binary=$new
    rm -rf "$tmp/plain_$side"
    mkdir -p "$tmp/plain_$side"
    cp "$input" "$tmp/plain_$side/b.inp"
    timeout 300 python3 "$here/plain_driver.py" "$binary" "$tmp/plain_$side" "$answers" \
      "$tmp/plain_$side/transcript" "$@"
  done
  for f in transcript b.out; do
    cmp -s "$tmp/plain_ref/$f" "$tmp/plain_new/$f" || differ "plain $name $f"
  done
}
for pair in 1 2 3 4 5 6; do
  head -n 401 "$tmp/in/p$pair.inp" > "$tmp/plain_p$pair.inp"
  for constants in 1 2 3 4 5 6 7 8; do
    for gas in 1 2; do
      plain_answers "$pair" "$constants" "$gas" Y 1 1 "" > "$tmp/answers_after"
      plain_answers "$pair" "$constants" "$gas" 1 1 "" > "$tmp/answers_restart"
      plain_compare "p${pair}_c${constants}_g${gas}" "$tmp/plain_p$pair.inp" "$tmp/answers_after"
      if ((gas == 1)); then
        plain_compare "p${pair}_c${constants}_restart" "$tmp/plain_p$pair.inp" "$tmp/answers_restart" --restart-at 3
        plain_compare "p${pair}_c${constants}_end" "$tmp/plain_p$pair.inp" "$tmp/answers_after" --end-at 5
      fi
    done
  done
done
head -n 5001 "$tmp/in/p1.inp" | awk 'NR == 1 || $0 !~ /abc|1e39|-9|, 0,|-273|-300|1000|1e7|-5000|100000/' > "$tmp/plain_full.inp"
for pair in 1 5; do
  for constants in 1 7; do
    plain_answers "$pair" "$constants" 1 1 1 "" > "$tmp/answers_restart"
    plain_answers "$pair" "$constants" 1 Y 1 1 "" > "$tmp/answers_after"
    for k in 1 2; do
      plain_compare "full_p${pair}_c${constants}_restart$k" "$tmp/plain_full.inp" "$tmp/answers_restart" \
        --restart-at "$k" --file-size 300000
    done
    plain_compare "full_p${pair}_c${constants}_continue" "$tmp/plain_full.inp" "$tmp/answers_after" --file-size 300000
  done
done
rm -rf "$tmp/plain_ref" "$tmp/plain_new"
echo "verify: plain-mode batch runs done"

# The Python module of each build, when both builds have one.
if [[ -d $(dirname "$ref")/python/ventiq && -d $(dirname "$new")/python/ventiq && -x /usr/bin/python3 ]]; then
  PYTHONPATH=$(dirname "$ref")/python /usr/bin/python3 "$here/verify_python.py" "$tmp/ref/python.txt"
  PYTHONPATH=$(dirname "$new")/python /usr/bin/python3 "$here/verify_python.py" "$tmp/new/python.txt"
  cmp -s "$tmp/ref/python.txt" "$tmp/new/python.txt" || differ "the Python module's results"
  echo "verify: Python module compared ($(wc -l < "$tmp/ref/python.txt") arrays)"
fi

if ((failures > 0)); then
  echo "verify: $failures outputs differ"
  exit 1
fi
echo "verify: every output is the same"
