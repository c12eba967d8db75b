#!/usr/bin/env bash
# `ventiq table` as a script uses it: refusals of the header (status 2, the
# columns found listed, the output left as it was), the same output for any
# number of threads and from standard input, --map and --delimiter, the
# provenance sidecar, exit statuses, --help and the completion. The cells and
# results themselves are checked against ventiq.solve in tests/python.
#
# Usage: bash table.sh path/to/ventiq
set -uo pipefail

ventiq=$(realpath "${1:?usage: table.sh path/to/ventiq}")
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/ventiq-table-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# --- headers refused: status 2, a message naming what was found -------------
# header | options | part of the message
while IFS='|' read -r header options message; do
  printf '%s\n1,2,3,4,5,6\n' "$header" > refused.csv
  printf 'kept\n' > out.csv
  # shellcheck disable=SC2086
  "$ventiq" table $options refused.csv -o out.csv > /dev/null 2> err.txt
  status=$?
  ((status == 2)) || fail "$header: status $status, expected 2"
  grep -qF -- "$message" err.txt || fail "$header: message $(cat err.txt)"
  [[ $(cat out.csv) == kept ]] || fail "$header: the output was touched before the header was accepted"
done <<'CASES'
Station,Temp,TA,DIC||no column for sal; name it with --map sal=COLUMN; found "Station", "Temp" (t), "TA" (ta), "DIC" (tc)
Sal,Temp,TA,DIC,pH||more than two given values; choose the pair with --pair
Sal,Temp,Depth,Pressure,TA,DIC||two columns for p, "Depth" and "Pressure"
Sal,Temp (F),TA,DIC||column "Temp (F)": the unit "F" is not known for t
Sal,Temp,TA,DIC|--map p=Druck|--map p=Druck: no such column
Sal,Temp,TA,DIC|--map depth=Sal|--map depth=Sal: give NAME=COLUMN
Sal,Temp,TA,DIC|--quantities ph,omega|--quantities omega: no such quantity; choose among ta, tc,
Sal,Temp,TA,DIC|--u-ph 0.01 --uncertainty|--u-ph
Sal,Temp,TA,pH (NBS)|--scale total|--scale total: the column "pH (NBS)" holds pH on the nbs scale
CASES

# --- the solver: a river water on which Newton's iteration cycles (root by
# bisection pH 9.3178) is computed by default and fails (error 6) with
# --solver classic; the provenance names the solver ---------------------------
printf 'sal,t,ta,tc,tsi\n0.05,5,100,60,150\n' > river.csv
"$ventiq" table -q river.csv -o river.out 2> /dev/null || fail "river water: status $?"
grep '^0.05,5,100,60,150,100,60,9\.3178[0-9]*,.*,0,' river.out > /dev/null || fail "river water: $(cat river.out)"
grep '^solver: bracketed$' river.out.provenance.txt > /dev/null || fail "provenance: no solver line"
"$ventiq" table -q --solver classic river.csv > classic.out 2> /dev/null
(($? == 1)) && grep '^0.05,5,100,60,150,,,,,,,,,,,,6,$' classic.out > /dev/null ||
  fail "river water, --solver classic: $(cat classic.out)"

# --- a larger table: any number of threads, standard input, exit 0 ----------
awk 'BEGIN { printf "Cruise;Station;Sal;T [degC];p [dbar];TA;DIC;t_out\r\n"
             for (i = 0; i < 3000; i++)
               printf "C%d;\"S %d; cast\";%.2f;%.2f;%d;%.1f;%.1f;%d\r\n", i % 7, i, 30 + i % 70 / 10,
                      i % 30, i % 5000, 2200 + i % 200, 2000 + i % 150, 25 }' > big.csv
"$ventiq" table -q -j 1 big.csv -o one.csv 2> /dev/null; status=$?
((status == 0)) || fail "big table: status $status"
"$ventiq" table -q -j 8 big.csv > many.csv 2> /dev/null || fail "big table -j 8"
cmp -s one.csv many.csv || fail "the output depends on the number of threads"
"$ventiq" table -q -j 3 < big.csv 2> /dev/null | cmp -s - one.csv || fail "standard input gives another output"
[[ $(wc -l < one.csv) -eq 3001 ]] || fail "big table: $(wc -l < one.csv) lines"
head -1 one.csv | grep -q ';ph_out;fco2_out;' || fail "t_out column: no _out results: $(head -1 one.csv)"
sed -n 2p one.csv | grep -q $'^C0;"S 0; cast";30.00;0.00;0;2200.0;2000.0;25;2200;.*;0;[^;]*\r$' || fail "row kept: $(sed -n 2p one.csv)"

# --- a slow pipe: the rows that have come are written while the input waits,
# and a signal ends the run with them in the file --------------------------------
head -n 101 big.csv > part.csv
for jobs in 1 8; do
  rm -f slow.out
  env --default-signal=INT "$ventiq" table -q -j "$jobs" -o slow.out < <(cat part.csv; exec sleep 30) 2> /dev/null &
  pid=$!
  for _ in $(seq 1 150); do [[ -s slow.out && $(wc -l < slow.out) -ge 101 ]] && break; sleep 0.02; done
  [[ $(wc -l < slow.out) -eq 101 ]] || fail "slow pipe, -j $jobs: $(wc -l < slow.out) lines while the input waits"
  kill -INT "$pid"
  wait "$pid"
  status=$?
  ((status == 130)) || fail "slow pipe, -j $jobs: SIGINT gave status $status"
  [[ $(tail -c 1 slow.out | od -An -c | tr -d ' ') == '\n' ]] || fail "slow pipe, -j $jobs: a cut line"
done

# --- the sidecar beside -o: the version and every option ---------------------
sidecar=one.csv.provenance.txt
[[ -f $sidecar ]] || fail "no $sidecar"
version=$("$ventiq" --version)
for line in "$version (ventiq table)" "command: ventiq table -q -j 1 big.csv -o one.csv" "constants: roy" \
            "scale: total" "pair: ta-tc" 'column t: "T [degC]"' 'column t_out: "t_out"'; do
  grep -qxF "$line" "$sidecar" || fail "$sidecar lacks '$line': $(cat "$sidecar")"
done
[[ ! -e many.csv.provenance.txt ]] || fail "a sidecar for standard output"
# The uncertainty of each source, by its name: the given and the constants of
# Orr et al (2018), TP in umol/kg-SW.
"$ventiq" table -q --uncertainty --u-ta 2 --u-tp 0.1 big.csv -o u.csv > /dev/null 2>&1
grep -qxF "uncertainties: ta 2, tp 0.1, pk0 0.002, pk1 0.0075, pk2 0.015, pkb 0.01, pkw 0.01, pkspa 0.02, pkspc 0.02, tb 0.02" \
  u.csv.provenance.txt || fail "the uncertainties in the sidecar: $(tail -2 u.csv.provenance.txt)"
"$ventiq" table -q --constants lueker --provenance where.txt big.csv > /dev/null 2>&1
grep -qxF "constants: lueker" where.txt || fail "--provenance FILE"

# A pH header that names its scale sets it.
printf 'Sal,Temp,TA,pH (NBS scale)\n35,20,2300,8.1\n' > nbs.csv
"$ventiq" table -q nbs.csv -o nbs.out && grep -qxF 'scale: nbs' nbs.out.provenance.txt || fail "pH (NBS scale): $(cat nbs.out.provenance.txt)"
"$ventiq" table -q --scale nbs nbs.csv | tail -1 | cmp -s - <(tail -1 nbs.out) || fail "pH (NBS scale) and --scale nbs differ"

# --- --map, --delimiter, --pair --pco2, blank cells ----------------------------
printf 'Probe\tSalz\tTemp\tTC\tfCO2\tpCO2\nx\t35\t20\t2100\t400\t\n' > mapped.tsv
"$ventiq" table -q --map sal=Salz --pair tc-fco2 --pco2 --delimiter tab mapped.tsv > mapped.out 2> mapped.err
status=$?
((status == 1)) || fail "blank pCO2: status $status, expected 1"
grep -q 'row 2: no number in "pCO2"' mapped.err || fail "blank pCO2 warning: $(cat mapped.err)"
[[ $(tail -1 mapped.out | awk -F'\t' '{ print $(NF - 1) }') == -1 ]] || fail "blank pCO2: error column $(tail -1 mapped.out)"
"$ventiq" table -q --map sal=Salz --pair tc-fco2 mapped.tsv 2> /dev/null | tail -1 | grep -q $'\t0\t$' ||
  fail "--pair tc-fco2 takes the fCO2 column"

# --- exit statuses of the files ------------------------------------------------
"$ventiq" table -q missing.csv 2> /dev/null; status=$?
((status == 3)) || fail "missing input: status $status"
mkdir adir
"$ventiq" table -q adir 2> /dev/null; status=$?
((status == 3)) || fail "directory: status $status"
: > empty.csv
"$ventiq" table -q empty.csv 2> err.txt; status=$?
((status == 3)) && grep -q 'a header row is needed' err.txt || fail "empty input: status $status $(cat err.txt)"
"$ventiq" table -q big.csv -o /nonexistent/out.csv 2> /dev/null; status=$?
((status == 4)) || fail "unwritable output: status $status"

# --- messages in the user's words ------------------------------------------------
# arguments | the whole first line of standard error
while IFS='|' read -r args expected; do
  # shellcheck disable=SC2086
  "$ventiq" $args < /dev/null > /dev/null 2> err.txt
  status=$?
  ((status == 2)) || fail "$args: status $status"
  [[ $(head -1 err.txt) == "$expected" ]] || fail "$args: '$(head -1 err.txt)', expected '$expected'"
done <<'CASES'
batch --pair 21|ventiq batch: --pair 21: not one of the choices; choose 1-20 or ta-tc, ta-ph, ta-fco2, tc-ph, tc-fco2, ph-fco2, ta-co2, ta-hco3, ta-co3, tc-co2, tc-hco3, tc-co3, ph-co2, ph-hco3, ph-co3, fco2-hco3, fco2-co3, co2-hco3, co2-co3, hco3-co3
sample --constants 13|ventiq sample: --constants 13: not one of the choices; choose 1-12 or roy, goyet-poisson, hansson, mehrbach, hansson-mehrbach, geosecs, peng, freshwater, lueker, millero2010, waters2014, sulpis2020
table --kso4 foo|ventiq table: --kso4 foo: not one of the choices; choose 1-2 or dickson, khoo
sample --ta 2300 2000 --dic|ventiq sample: --dic is not an option; 2000 is the value of no option (--help lists the options)
batch a.inp b.inp|ventiq batch: b.inp: one input only, and a.inp is the input (--help lists the options)
batch -j 0|ventiq batch: --jobs 0: choose a whole number from 1 to 1024
batch --format xml|ventiq batch: --format xml: not one of the choices; choose classic or csv
table --delimiter pipe|ventiq table: --delimiter pipe: not one of the choices; choose comma, tab or semicolon
sample --ta|ventiq sample: --ta needs a value: --ta VALUE
CASES
# A run error in the words of the chemistry: GEOSECS takes the logarithm of S.
printf 'S,T,TA,TC\n0,20,2300,2100\n' > fresh.csv
"$ventiq" table -q --constants geosecs fresh.csv > /dev/null 2> err.txt
grep -qxF 'ventiq table: warning: row 2: the GEOSECS and Peng constants need a salinity above 0 (error 5); its results are empty' err.txt ||
  fail "GEOSECS at S = 0: $(cat err.txt)"
"$ventiq" sample --constants peng --sal 0 > /dev/null 2> err.txt
grep -qxF 'ventiq sample: the GEOSECS and Peng constants need a salinity above 0 (error 5)' err.txt ||
  fail "sample: Peng at S = 0: $(cat err.txt)"
# On a terminal with no input named, the commands say where they read.
if command -v script > /dev/null; then
  for command in batch table; do
    script -qec "$ventiq $command -q" /dev/null < /dev/null > tty.txt 2>&1
    grep -q "ventiq $command: reading the input from standard input, this terminal" tty.txt ||
      fail "$command on a terminal: $(head -2 tty.txt)"
  done
fi

# --- help and completion -------------------------------------------------------
"$ventiq" --help | grep 'ventiq table \[OPTIONS\] \[INPUT\]' >/dev/null || fail "ventiq --help lacks table"
help=$("$ventiq" table --help)
[[ $help == *--decimal-comma*--map* || $help == *--map*--decimal-comma* ]] || fail "table --help: options"
[[ $help == *"Exit status"* ]] || fail "table --help: exit statuses"
# shellcheck source=/dev/null
if source "$src/completion/ventiq.bash" 2> /dev/null; then
  while IFS='|' read -r line expected; do
    read -ra COMP_WORDS <<< "$line"
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _ventiq 2> /dev/null
    [[ "${COMPREPLY[*]}" == "$expected" ]] || fail "completion of '$line': '${COMPREPLY[*]}', expected '$expected'"
  done <<'CASES'
ventiq ta|table
ventiq table --dec|--decimal-comma
ventiq table --delimiter se|semicolon
ventiq table --quantities omega_a|omega_aragonite
ventiq table --map t_|t_out=
CASES
  # The completion offers every option of --help, and every quantity --help
  # names (the help's list comes from the program's table of quantities).
  COMP_WORDS=(ventiq table --); COMP_CWORD=2; COMPREPLY=(); _ventiq 2> /dev/null
  offered=" ${COMPREPLY[*]} "
  for option in $(sed -n 's/^ *\(-[a-z],\)\?\(--[a-z0-9-]*\).*/\2/p' <<< "$help"); do
    [[ $offered == *" $option "* ]] || fail "completion of ventiq table lacks $option"
  done
  COMP_WORDS=(ventiq table --quantities ''); COMP_CWORD=3; COMPREPLY=(); _ventiq 2> /dev/null
  named=$(sed -n '/^The quantities of --quantities/,/(every one)\./p' <<< "$help" | sed 's/^.*_out)://; s/ (every one)//' |
    tr -d ',.' | tr -s ' \n' '\n' | sed '/^$/d' | sort)
  [[ -n $named && $named == "$(printf '%s\n' "${COMPREPLY[@]}" | sort)" ]] ||
    fail "completion of --quantities: '${COMPREPLY[*]}', --help: '$(echo $named)'"
fi

((failures == 0)) || { echo "$failures failure(s)" >&2; exit 1; }
echo "table: all passed"
