#!/usr/bin/env bash
# The commands `ventiq batch` and `ventiq sample` as a script uses them:
# classic output byte for byte as the interactive batch mode writes it (the
# batch goldens, and every example file run through plain mode), the same
# output for any number of threads, csv, warnings, exit statuses and the
# sample command's table and JSON.
#
# Usage: bash cli.sh path/to/ventiq
set -uo pipefail

ventiq=$(realpath "${1:?usage: cli.sh path/to/ventiq}")
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
golden=$src/tests/fixtures/batch
tmp=$(mktemp -d "${TMPDIR:-/tmp}/ventiq-cli-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
mask() { sed 's/ on [0-9][0-9]-[0-9][0-9]-[0-9]\{4\}\r$/ on MM-DD-YYYY\r/'; }

# --- classic output against the batch goldens -------------------------------
# name, input fixture, options (as the golden was set up in the dialog).
while read -r name fixture options; do
  cp "$golden/$fixture" "$fixture"
  # shellcheck disable=SC2086
  "$ventiq" batch $options "$fixture" > "$name.out" 2> "$name.err"
  status=$?
  ((status == 0)) || fail "$name: exit status $status ($(cat "$name.err"))"
  mask < "$name.out" | cmp -s - "$golden/$name.golden" || fail "$name: classic output differs from the golden"
done <<'EOF'
pair1 pair1.inp --pair 1
pair2 pair2.inp --pair ta-ph
pair3 pair3.inp --pair 3
pair4 pair4.inp --pair tc-ph
pair5 pair5.inp --pair 5
pair6 pair6.inp --pair ph-fco2
pair1_p pair1.inp --pair 1 --pco2
pair3_p pair3.inp --pair 3 --pco2
pair5_p pair5.inp --pair 5 --pco2
pair6_p pair6.inp --pair 6 --pco2
pair2_geosecs pair2.inp --pair 2 --constants geosecs
pair4_peng pair4.inp --pair 4 --constants 7
pair1_freshwater pair1.inp --pair 1 --constants freshwater
noid_flagN noid.inp --header-lines 0 --id-fields 0 --no-flag
ids ids.inp --id-fields 2
mvd0 mvd0.inp --missing 0
missing missing.inp
EOF

# --- classic output against the interactive batch mode ----------------------
# Every example file through plain mode (banner, three general pages, topic
# menu, item 1 batch mode, Enter, the pair; the set-up answers; one title
# line; no further run), then through the command with the same settings.
for example in "$src"/examples/*.inp; do
  base=$(basename "$example")
  pair=${base:4:1}
  cp "$example" "$base"
  answers=('' '' '' '' '' 1 2 '' "$pair" "$base" "$base.dialog" 1 1 -9 Y Y 'Cruise 12, leg 2' '' n)
  printf '%s\n' "${answers[@]}" | "$ventiq" > /dev/null 2>&1 || fail "$base: plain-mode run failed"
  "$ventiq" batch --pair "$pair" --title 'Cruise 12, leg 2' -o "$base.cli" "$base" || fail "$base: exit status $?"
  cmp -s "$base.dialog" "$base.cli" || fail "$base: differs from the interactive batch output"
done

# --- the same output for any number of threads ------------------------------
# 12,000 records (with a failing one, a missing one and a cut record at the
# end) cross a dozen blocks of the thread pipeline.
awk 'BEGIN { print "header"
  for (i = 1; i <= 12000; i++) {
    if (i == 2345) { print "\"zero, S\" 0 0 0 20 0 5 0 2300 2100"; continue }
    if (i == 9456) { print "gap\t35\t\t\t20\t0\t5\t0\t\t2100"; continue }
    printf "\"St %d\" %.2f %.1f %d %.1f %d %.1f %d %d %d\n", i, 30 + i % 70 / 10, i % 30 / 10, i % 90, i % 28, i % 5000, (i * 7) % 30, (i * 3) % 4000, 2200 + i % 300, 1950 + i % 200
  }
  print "\"cut\" 35 0"
}' > many.inp
"$ventiq" batch -j 1 --constants geosecs many.inp > many.1 2> many.err1
status=$?
((status == 1)) || fail "threads: exit status $status with failing records, expected 1"
for n in 2 3 8 15; do
  "$ventiq" batch -j "$n" --constants geosecs many.inp > "many.$n" 2> "many.err$n"
  cmp -s many.1 "many.$n" || fail "-j $n: output differs from -j 1"
  cmp -s many.err1 "many.err$n" || fail "-j $n: warnings differ from -j 1"
done
"$ventiq" batch --constants geosecs --format csv -j 1 many.inp > many.c1 2> /dev/null
"$ventiq" batch --constants geosecs --format csv -j 6 many.inp > many.c6 2> /dev/null
cmp -s many.c1 many.c6 || fail "csv -j 6 differs from -j 1"
grep -q 'record 2345 ("zero, S"): the GEOSECS and Peng constants need a salinity above 0 (error 5)' many.err1 ||
  fail "no warning naming record 2345 and its ID: $(head -3 many.err1)"
grep -q 'record 12001 ("cut"): the input ended inside the record' many.err1 ||
  fail "no warning for the cut record: $(tail -2 many.err1)"
# The two failures, and one line that counts the records outside a fit's range.
[[ $(grep -vc 'outside the published range' many.err1) == 2 ]] || fail "warnings: $(grep -v 'outside the published' many.err1)"
[[ $(grep -c 'outside the published range' many.err1) -le 1 ]] || fail "range warnings not counted in one line"
[[ $(wc -l < many.1) == 12004 ]] || fail "classic lines: $(wc -l < many.1), expected 3 + 12001"
grep -q $'^"zero, S", 0, 0, 0, 20, 0, 5, 0, 2300, 2100,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9\r$' many.1 ||
  fail "the failing record's line: $(grep zero many.1)"
grep -q $'^gap, 35,-9,-9, 20, 0, 5, 0,-9, 2100,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9\r$' many.1 ||
  fail "the tab-separated record with empty cells: $(grep '^gap' many.1)"
"$ventiq" batch --constants geosecs --strict -j 4 many.inp > strict.out 2> strict.err
status=$?
((status == 5)) || fail "--strict: exit status $status, expected 5"
[[ $(wc -l < strict.out) == 2347 ]] || fail "--strict: $(wc -l < strict.out) lines, expected 3 + 2344"
grep -q 'zero' strict.out && fail "--strict wrote the failing record"

# --- csv ------------------------------------------------------------------
cp "$golden/missing.inp" "$golden/ids.inp" .
"$ventiq" batch --format csv missing.inp > missing.csv
head -1 missing.csv | grep -qx 'ID1,Sal,TP (umol/kg-SW),TSi (umol/kg-SW),Tinp (deg C),Pinp (dbar),Tout (deg C),Pout (dbar),TA (umol/kg-SW),TC (umol/kg-SW),pHinp,fCO2inp (uatm),pHout,fCO2out (uatm),OmegaCainp,OmegaArinp,OmegaCaout,OmegaArout,HCO3inp (umol/kg-SW),CO3inp (umol/kg-SW),HCO3out (umol/kg-SW),CO3out (umol/kg-SW),MVFlag,range_flags' ||
  fail "csv header: $(head -1 missing.csv)"
sed -n 2p missing.csv | grep -qx 'sal,,1,10,25,100,5,0,2300,2100,7.8259,720.7,8.1516,297.3,3.66,2.42,3.41,2.15,1925.2,154.3,1941.6,142.9,-9,' ||
  fail "csv missing salinity: $(sed -n 2p missing.csv)"
sed -n 10p missing.csv | grep -qx 'ta,35,1,10,25,100,5,0,,2100,,,,,,,,,,,,,-9,' || fail "csv missing TA: $(sed -n 10p missing.csv)"
grep -q $'\r' missing.csv && fail "csv has CR without --crlf"
"$ventiq" batch --format csv --crlf missing.inp | sed -n 1p | grep $'MVFlag,range_flags\r$' >/dev/null || fail "--crlf"
"$ventiq" batch --format csv --id-fields 2 ids.inp | sed -n 2p | grep -q '^St 1,"a, b",35,' || fail "csv quoted ID"
# Every row has the same number of columns (the comma inside a quoted ID is not one).
if command -v python3 > /dev/null; then
  python3 -c 'import csv, sys; rows = list(csv.reader(open(sys.argv[1], newline=""))); sys.exit(len({len(r) for r in rows}) != 1 or len(rows) != 12002)' many.c1 ||
    fail "csv rows with a different column count"
fi

# --- errors and exit statuses ---------------------------------------------
"$ventiq" batch no-such.inp > /dev/null 2> err.txt
status=$?
((status == 3)) || fail "missing input: exit status $status, expected 3"
grep -q 'no-such.inp: No such file or directory' err.txt || fail "missing input message: $(cat err.txt)"
"$ventiq" batch -o no-dir/x.out missing.inp 2> err.txt
status=$?
((status == 4)) || fail "unwritable output: exit status $status, expected 4"
grep -q 'no-dir/x.out: No such file or directory' err.txt || fail "unwritable output message: $(cat err.txt)"
if [[ -w /dev/full ]]; then
  "$ventiq" batch -o /dev/full missing.inp 2> err.txt
  status=$?
  ((status == 4)) || fail "full disk: exit status $status, expected 4"
  grep -q 'No space left on device' err.txt || fail "full disk message: $(cat err.txt)"
fi
"$ventiq" batch -o missing.inp missing.inp 2> err.txt
((($?) == 4)) || fail "output naming the input was not refused"
cmp -s missing.inp "$golden/missing.inp" || fail "the input was overwritten"
for bad in "--pair 7" "--constants 9" "--scale acid" "--constants freshwater --scale total" "--missing x" "-j 0" "--frobnicate"; do
  # shellcheck disable=SC2086
  "$ventiq" batch $bad missing.inp > /dev/null 2>&1
  status=$?
  ((status == 2)) || fail "batch $bad: exit status $status, expected 2"
done
"$ventiq" batch < "$golden/pair1.inp" | mask | sed 's/file - on/file PAIR1.INP on/' | cmp -s - "$golden/pair1.golden" ||
  fail "standard input to standard output"
# A title before the input names only its own line; titles keep their order.
cp "$golden/pair1.inp" .
"$ventiq" batch --title 'a, "b"' pair1.inp --title c | sed -n '3,4p' | tr -d '\r' | paste -sd '|' |
  grep -qx 'a, "b"|c' || fail "--title lines"
# Each text is taken whole before it is searched: grep -q ends the pipe at
# its match, and the program still writing the rest would fail the pipeline.
[[ $("$ventiq" batch --help) == *--header-lines* ]] || fail "batch --help"
[[ $("$ventiq" sample --help) == *--t-out* ]] || fail "sample --help"
[[ $("$ventiq" --help) == *"ventiq batch"* ]] || fail "ventiq --help names the commands"
"$ventiq" batch -q missing.inp 2> err.txt > /dev/null
[[ -s err.txt ]] && fail "a clean run wrote to standard error: $(cat err.txt)"

# --- the progress line ---------------------------------------------------------
# Shown on a terminal once the run takes more than a second, and not with -q.
# The input arrives in two halves 1.5 s apart, so the run lasts long enough.
if command -v script > /dev/null; then
  awk 'BEGIN { print "h"; for (i = 0; i < 3000; i++) print "x 35 0 0 20 0 5 0 2300 2100" }' > long.inp
  slowly="{ head -n 1500 long.inp; sleep 1.5; tail -n +1501 long.inp; }"
  script -qec "$slowly | '$ventiq' batch -j 1 -o long.out" /dev/null > tty.txt 2>&1
  grep -q '[0-9] records, [0-9]* records/s' tty.txt || fail "no progress line on a terminal: $(tr '\r' '\n' < tty.txt | tail -2)"
  script -qec "$slowly | '$ventiq' batch -q -j 1 -o long.out" /dev/null > tty.txt 2>&1
  grep -q 'records/s' tty.txt && fail "a progress line with -q"
fi

# --- sample -----------------------------------------------------------------
# The README's single-input example: TA 2350, TC 2050, salinity 34.5, input
# temperature 25, the form's output temperature 5; the pages show fCO2 442.9
# and 179.0, pCO2 444.3 and 179.7, xCO2 458.4 and 181.3, Revelle 9.69 and
# 9.95, omegas 5.36, 5.00, 3.53, 3.16.
"$ventiq" sample --ta 2350 --tc 2050 --sal 34.5 --t-in 25 --t-out 5 --json > sample.json || fail "sample --json: $?"
if command -v python3 > /dev/null; then
  python3 - sample.json <<'PY' || fail "sample --json values"
import json, sys
r = json.load(open(sys.argv[1]))
shown = {"fco2": (442.9, 179.0, 1), "pco2": (444.3, 179.7, 1), "xco2": (458.4, 181.3, 1),
         "revelle": (9.69, 9.95, 2), "omega_calcite": (5.36, 5.00, 2), "omega_aragonite": (3.53, 3.16, 2)}
for name, (i, o, d) in shown.items():
    assert round(r[name + "_in"], d) == i and round(r[name + "_out"], d) == o, (name, r[name + "_in"], r[name + "_out"])
assert r["ta_in"] == 2350 and r["pair"] == 1
PY
fi
# The same sample's sensitivity page: TA row .0015 -1.7 .0016 -0.7, K0 row
# the gas alone (-4.4), temperature row without output columns.
"$ventiq" sample --ta 2350 --tc 2050 --sal 34.5 --t-in 25 --t-out 5 --sensitivities --json > steps.json ||
  fail "sample --sensitivities: $?"
if command -v python3 > /dev/null; then
  python3 - steps.json <<'PY' || fail "sample --sensitivities values"
import json, sys
rows = {r["change"]: r for r in json.load(open(sys.argv[1]))["sensitivities"]}
assert list(rows) == ["ta", "tc", "sal", "t_in", "p_in", "k0", "k1", "k2"], list(rows)
ta = rows["ta"]
assert (round(ta["ph_in"], 4), round(ta["fco2_in"], 1), round(ta["ph_out"], 4), round(ta["fco2_out"], 1)) == (0.0015, -1.7, 0.0016, -0.7), ta
assert rows["k0"]["ph_in"] is None and round(rows["k0"]["fco2_in"], 1) == -4.4, rows["k0"]
assert rows["t_in"]["ph_out"] is None and round(rows["t_in"]["fco2_in"], 1) == 17.9, rows["t_in"]
PY
fi
# Without output conditions the rows have the input columns alone, the same values.
"$ventiq" sample --ta 2350 --tc 2050 --sal 34.5 --t-in 25 --sensitivities --json > steps_in.json ||
  fail "sample --sensitivities without output conditions: $?"
if command -v python3 > /dev/null; then
  python3 - steps.json steps_in.json <<'PY' || fail "sample --sensitivities without output conditions"
import json, sys
both, alone = (json.load(open(f))["sensitivities"] for f in sys.argv[1:])
assert [list(r) for r in alone] == [["change", "per", "ph_in", "fco2_in"]] * len(both), alone[0]
assert alone == [{k: r[k] for k in ("change", "per", "ph_in", "fco2_in")} for r in both]
PY
fi
"$ventiq" sample --ta 2350 --tc 2050 --sal 34.5 --t-in 25 | grep '^fco2 *uatm *442.90' >/dev/null || fail "sample table"
"$ventiq" sample --tc 2000 --fco2 150000 > /dev/null 2>&1
((($?) == 1)) || fail "sample without solution: expected status 1"
# A sample that cannot be computed still writes one JSON object: its options,
# the error's code (-999: no solution) and the message of standard error, and
# null for every result the request asked for; the status stays 1. GEOSECS
# at salinity 0 is an arithmetic fault (a run error code).
failing=("-999|--tc 2000 --fco2 150000"
         "-999|--tc 2000 --fco2 150000 --p-out 0 --sensitivities --uncertainty --u-tc 2 --budget"
         "run|--constants geosecs --sal 0 --t-out 5")
for case in "${failing[@]}"; do
  code=${case%%|*} args=${case#*|}
  status=0
  # shellcheck disable=SC2086
  "$ventiq" sample $args --json > failed.json 2> failed.err || status=$?
  ((status == 1)) || fail "sample $args --json: status $status, expected 1"
  [[ $(wc -l < failed.json) == 1 ]] || fail "sample $args --json: not one line: $(cat failed.json)"
  if command -v python3 > /dev/null; then
    python3 - failed.json failed.err "$code" "$args" <<'PY' || fail "sample $args --json: the object of a failure"
import json, sys
r = json.load(open(sys.argv[1]))
err = open(sys.argv[2]).read()
code, args = sys.argv[3], sys.argv[4]
assert (r["error"] == -999) if code == "-999" else (isinstance(r["error"], int) and r["error"] > 0), r["error"]
assert err == "ventiq sample: " + r["message"] + "\n", (err, r["message"])
results = [k for k in r if k.endswith("_in") or k.endswith("_out")]
# _out keys only with output conditions asked for.
assert "ph_in" in results and ("omega_aragonite_out" in results) == ("-out" in args), results
assert all(r[k] is None for k in results), [k for k in results if r[k] is not None]
assert r["range_flags"] is None
for key, asked in (("sensitivities", "--sensitivities"), ("budget", "--budget"), ("u_tc_in", "--uncertainty")):
    assert (key in r) == (asked in args) and r.get(key) is None, key
assert r["pair"] == (5 if "--fco2" in args else 1) and r["constants"] == (6 if "geosecs" in args else 1)
PY
  fi
done
"$ventiq" sample --ta 2300 > /dev/null 2>&1
((($?) == 2)) || fail "sample with one given value: expected status 2"

# --- the constants beyond the eight, boron, KF ---------------------------------
# The defaults named explicitly write the very bytes of the golden.
cp "$golden/pair1.inp" .
"$ventiq" batch --boron uppstrom --kf dickson-riley pair1.inp 2> /dev/null | mask | cmp -s - "$golden/pair1.golden" ||
  fail "--boron uppstrom --kf dickson-riley differs from the default"
"$ventiq" sample --json > default.json 2> /dev/null
"$ventiq" sample --boron uppstrom --kf dickson-riley --json > named.json 2> /dev/null
cmp -s default.json named.json || fail "sample: the defaults named give other output"
# Each new set computes, by name and by number.
for set in lueker millero2010 waters2014 sulpis2020 9 10 11 12; do
  "$ventiq" sample --constants "$set" --t-in 25 --t-out 10 > "set.$set" 2> /dev/null || fail "sample --constants $set: $?"
  "$ventiq" batch --format csv --constants "$set" -q pair1.inp > "set.$set.csv" 2> /dev/null || fail "batch --constants $set: $?"
done
cmp -s set.lueker set.9 && cmp -s set.sulpis2020 set.12 && cmp -s set.waters2014.csv set.11.csv || fail "a name and its number differ"
cmp -s set.lueker set.millero2010 && fail "lueker and millero2010 give the same sample"
# Lueker et al (2000), S 35, 25 deg C, total scale: pK1 5.8472, pK2 8.9660.
grep -q '^pk1  *5\.847[12]' set.lueker || fail "lueker pK1: $(grep '^pk1' set.lueker)"
grep -q '^pk2  *8\.96[56]' set.lueker || fail "lueker pK2: $(grep '^pk2' set.lueker)"
# Lee et al (2010) have 4 % more boron than Uppstrom (1974): with TA and TC
# given, more of TA is borate and the pH is lower. Perez and Fraga (1987)
# change KF, which the free scale sees.
if command -v python3 > /dev/null; then
  "$ventiq" sample --json > uppstrom.json 2> /dev/null
  "$ventiq" sample --boron lee --json > lee.json 2> /dev/null
  "$ventiq" sample --kf perez-fraga --scale free --json > pf.json 2> /dev/null
  "$ventiq" sample --scale free --json > dr.json 2> /dev/null
  python3 - uppstrom.json lee.json dr.json pf.json <<'PY' || fail "--boron lee / --kf perez-fraga"
import json, sys
u, l, dr, pf = (json.load(open(f)) for f in sys.argv[1:])
assert l["boron"] == 2 and pf["kf"] == 2 and u["boron"] == 1 and u["kf"] == 1
assert l["alk_borate_in"] > u["alk_borate_in"] and l["ph_in"] < u["ph_in"], (l["alk_borate_in"], u["alk_borate_in"])
assert pf["ph_in"] != dr["ph_in"]
PY
fi

# --- the solver -----------------------------------------------------------------
# A river water on which Newton's iteration cycles (Roy et al, TA 100, TC 60,
# S 0.05, 5 deg C, TSi 150): the root by bisection is pH 9.3178. csv computes
# it with the bracketed solver and fails it (error 6) with --solver classic;
# the classic format always solves as the interactive batch mode does.
printf 'ID, S, TP, TSi, T, P, Tout, Pout, TA, TC\r\nR1, 0.05, 0, 150, 5, 0, 5, 0, 100, 60\r\n' > river.inp
"$ventiq" batch --format csv river.inp 2> /dev/null | grep '^R1,.05,0,150,5,0,5,0,100,60,9\.3178,' > /dev/null ||
  fail "csv: the river water is not solved at pH 9.3178"
"$ventiq" batch --format csv --solver classic river.inp > classic.csv 2> err.txt
(($? == 1)) && grep -q '^R1,.*,-9,$' classic.csv && grep -q 'Overflow (error 6)' err.txt ||
  fail "csv --solver classic: the river water should fail with error 6: $(cat classic.csv err.txt)"
"$ventiq" batch river.inp > default.classic 2> /dev/null
"$ventiq" batch --solver classic river.inp > named.classic 2> /dev/null
cmp -s named.classic default.classic || fail "classic format: --solver classic differs from the default"
grep -q '^R1, .05, 0, 150, 5, 0, 5, 0, 100, 60,-9,' default.classic || fail "classic format: the river water computed"
"$ventiq" sample --ta 100 --tc 60 --sal 0.05 --t-in 5 --tsi 150 2> /dev/null | grep '^ph  *9\.3178' > /dev/null ||
  fail "sample: the river water is not solved at pH 9.3178"
"$ventiq" sample --ta 100 --tc 60 --sal 0.05 --t-in 5 --tsi 150 --solver classic > /dev/null 2> err.txt
(($? == 1)) && grep -q 'error 6' err.txt || fail "sample --solver classic: $(cat err.txt)"

# --- usage errors of the new options ----------------------------------------
while IFS='|' read -r args message; do
  # shellcheck disable=SC2086
  "$ventiq" batch $args pair1.inp > /dev/null 2> err.txt
  status=$?
  ((status == 2)) || fail "batch $args: exit status $status, expected 2"
  grep -q -- "$message" err.txt || fail "batch $args: $(cat err.txt)"
done <<'CASES'
--constants lueker|--constants lueker: the classic format names only the constants 1-8
--constants 12|--constants sulpis2020: the classic format
--boron lee|--boron lee: the classic header cannot name it
--kf perez-fraga|--kf perez-fraga: the classic header cannot name it
--uncertainty --u-ta 2|--uncertainty: the classic format has no u_ columns
--format csv --constants lueker2000|--constants lueker2000: not one of the choices; choose 1-12 or roy,
--format csv --boron culkin|--boron culkin: not one of the choices; choose 1-2 or uppstrom, lee
--format csv --kf dickson|--kf dickson: not one of the choices; choose 1-2 or dickson-riley, perez-fraga
--format csv --budget|--budget needs --uncertainty
--format csv --u-tc 2|--u-tc needs --uncertainty
--format csv --uncertainty --u-ph 0.01|--u-ph: not a given value
--format csv --uncertainty --u-ta -2|--u-ta: an uncertainty is not negative
--format csv --uncertainty --u-constants orr|--u-constants orr: not one of the choices; choose default or none
--format csv --constants peng --boron lee|--boron: the GEOSECS and Peng constants
--solver bracketed|--solver bracketed: the classic format solves as the interactive batch mode does
--format csv --solver newton|--solver newton: not one of the choices; choose 1-2 or bracketed, classic
--pair tc-hco3|--pair tc-hco3: the classic format has the interactive program's pairs 1-6; use --format csv
--format csv --pair ta-tc --root low|--root: the pair ta-tc has one solution
CASES

# CO2*, HCO3 and CO3 as given values: the pair named by the options, the
# second solution named, one quantity twice refused.
while IFS='|' read -r args expected; do
  # shellcheck disable=SC2086
  out=$("$ventiq" sample $args --json 2> err.txt)
  status=$?
  [[ $out == *$expected* ]] || fail "sample $args: $out $(cat err.txt)"
  [[ $expected == *'"error"'* ]] || ((status == 0)) || fail "sample $args: exit status $status"
done <<'CASES'
--hco3 1850 --co3 190|"pair": 20,
--tc 2100 --hco3 1885|"root": "high",
--tc 2100 --hco3 1885 --root low|"other_root_ph_in": 8.0385
--ta 2300 --co3 200|"other_root_ph_in": 10.58
--tc 2100 --hco3 2090|"error": -999, "message": "no solution: no pH between 2 and 12 gives this HCO3 with this TC"
CASES
"$ventiq" sample --fco2 400 --co2 15 > /dev/null 2> err.txt
((($?) == 2)) && grep -q 'one quantity given twice' err.txt || fail "sample --fco2 --co2: $(cat err.txt)"
"$ventiq" sample --pair ta-co3 --ta 2300 > /dev/null 2> err.txt
((($?) == 2)) && grep -q -- '--pair ta-co3 needs --co3' err.txt || fail "sample --pair ta-co3 without --co3: $(cat err.txt)"
"$ventiq" sample --hco3 1850 --co3 190 --sensitivities > /dev/null 2> err.txt
((($?) == 2)) || fail "sample --sensitivities with hco3-co3: $(cat err.txt)"
"$ventiq" sample --budget > /dev/null 2> err.txt
((($?) == 2)) && grep -q 'budget needs --uncertainty' err.txt || fail "sample --budget without --uncertainty: $(cat err.txt)"
"$ventiq" sample --constants lueker2000 > /dev/null 2>&1
((($?) == 2)) || fail "sample with an unknown constants name: expected status 2"

# --- a sample outside a fit's published range --------------------------------
# Sulpis et al (2020) fitted K1 and K2 over S 30.73 to 37.57; Mucci (1983)
# measured the solubility products from 5 deg C up. Computed, flagged, counted
# in one warning line (--range-warnings: one per record), exit status 0.
printf 'h\nfine, 35, 0, 0, 20, 0, 5, 0, 2300, 2100\nlow S, 20, 0, 0, 20, 0, 5, 0, 2000, 1900\ncold, 35, 0, 0, 20, 0, 1, 0, 2300, 2100\n' > range.inp
"$ventiq" batch --format csv --constants sulpis2020 range.inp > range.csv 2> range.sum
status=$?
((status == 0)) || fail "range: exit status $status, expected 0"
[[ $(grep -c . range.sum) == 1 ]] || fail "range summary: $(cat range.sum)"
grep -q '^ventiq batch: warning: 2 of 3 records lie outside the published range of a fit .*; the first, record 2 ("low S"): ' range.sum ||
  fail "range summary: $(cat range.sum)"
"$ventiq" batch --format csv --constants sulpis2020 --range-warnings range.inp 2> range.err | cmp -s - range.csv ||
  fail "--range-warnings changed the output"
[[ $(cut -d, -f24 range.csv | paste -sd '|') == 'range_flags||K1K2_in K1K2_out|Ksp_out' ]] ||
  fail "range_flags column: $(cut -d, -f24 range.csv | paste -sd '|')"
[[ $(cut -d, -f11 range.csv | sed -n 3p) =~ ^[78]\.[0-9]{4}$ ]] || fail "the record outside the range has no pH: $(sed -n 3p range.csv)"
[[ $(grep -c . range.err) == 2 ]] || fail "range warnings: $(cat range.err)"
grep -q '^ventiq batch: warning: record 2 ("low S"): outside the published range of K1 K2 Sulpis et al (2020) (S 30.73 to 37.57, t -1.67 to 31.8 deg C) at input and output conditions' range.err ||
  fail "range warning of record 2: $(cat range.err)"
grep -q 'record 3 ("cold"): .*Mucci (1983).* at output conditions' range.err || fail "range warning of record 3: $(cat range.err)"
"$ventiq" batch --format csv --constants sulpis2020 --no-range-warnings range.inp 2> range.err | cmp -s - range.csv ||
  fail "--no-range-warnings changed the output"
[[ -s range.err ]] && fail "--no-range-warnings: $(cat range.err)"
"$ventiq" batch -q range.inp 2>&1 > /dev/null | grep 'record 3 ("cold")' >/dev/null || fail "classic: no range warning"
"$ventiq" sample --constants sulpis2020 --sal 20 --t-out 5 > low.txt 2> low.err
grep -q '^range_flags  *K1K2_in K1K2_out$' low.txt || fail "sample table range line: $(tail -2 low.txt)"
grep -q 'Sulpis et al (2020)' low.err || fail "sample range warning: $(cat low.err)"
"$ventiq" sample --constants sulpis2020 --sal 20 --t-out 5 --json 2> /dev/null | grep '"range_flags": \["K1K2_in", "K1K2_out"\]' >/dev/null ||
  fail "sample JSON range_flags"
# Without output conditions, no flags of theirs.
"$ventiq" sample --constants sulpis2020 --sal 20 --json 2> /dev/null | grep '"range_flags": \["K1K2_in"\]' >/dev/null ||
  fail "sample JSON range_flags without output conditions"

# --- uncertainty -----------------------------------------------------------------
# The same u_ and budget columns for any number of threads, the many.inp
# records crossing a dozen blocks; records without results have empty u_ fields.
ufor() { "$ventiq" batch --constants lueker --format csv --uncertainty --u-ta 2 --u-tc 2 --u-sal 0.005 --budget --no-range-warnings "$@" many.inp; }
ufor -j 1 > u.1 2> u.err1
for n in 3 8; do
  ufor -j "$n" > "u.$n" 2> "u.err$n"
  cmp -s u.1 "u.$n" || fail "--uncertainty -j $n differs from -j 1"
  cmp -s u.err1 "u.err$n" || fail "--uncertainty -j $n: warnings differ"
done
[[ $(head -1 u.1 | tr , '\n' | grep -c '^budget_') == $((12 * 11)) ]] || fail "budget columns: 12 results x (ta, tc, sal, 8 constants)"
head -1 u.1 | grep -q ',range_flags,u_ph,u_fco2 (uatm),u_ph_out,' || fail "u_ column names: $(head -1 u.1 | cut -c 1-400)"
head -1 u.1 | grep -q ',budget_ph_ta,budget_ph_tc,budget_ph_sal,budget_ph_pK0,' || fail "budget column names"
head -1 u.1 | grep -q ',budget_hco3_TB ((umol/kg-SW)^2),' || fail "budget unit"
if command -v python3 > /dev/null; then
  python3 - u.1 <<'PY' || fail "u_ and budget columns"
import csv, math, sys
rows = list(csv.reader(open(sys.argv[1], newline="")))
col = {n.split(" (")[0]: i for i, n in enumerate(rows[0])}
assert len({len(r) for r in rows}) == 1
sources = ("ta", "tc", "sal", "pK0", "pK1", "pK2", "pKB", "pKW", "pKspA", "pKspC", "TB")
checked = 0
for r in rows[1:]:
    if r[col["u_ph"]] == "":
        assert r[col["pHinp"]] == "", r[:3]  # only a record without results has none
        continue
    for out in ("ph", "fco2", "hco3_out", "omega_ar"):
        u = float(r[col["u_" + out]])
        parts = [float(r[col["budget_%s_%s" % (out, s)]]) for s in sources]
        assert math.isclose(sum(parts), u * u, rel_tol=1e-4), (out, sum(parts), u * u)
    # pH from TA and TC known to 2 umol/kg-SW, with the constants of Orr et
    # al (2018): some 0.005 to 0.03.
    assert 0.003 < float(r[col["u_ph"]]) < 0.04, r[col["u_ph"]]
    checked += 1
assert checked > 11000, checked
PY
fi
"$ventiq" sample --ta 2350 --tc 2050 --sal 34.5 --t-in 25 --t-out 5 --uncertainty --u-ta 2 --u-tc 2 --budget --json > u.json ||
  fail "sample --uncertainty: $?"
if command -v python3 > /dev/null; then
  python3 - u.json <<'PY' || fail "sample --uncertainty values"
import json, math, sys
r = json.load(open(sys.argv[1]))
# A given TA or TC carries its own uncertainty (dTA/dTA = 1).
assert abs(r["u_ta_in"] - 2) < 1e-4 and abs(r["u_tc_out"] - 2) < 1e-4, (r["u_ta_in"], r["u_tc_out"])
for name, parts in r["budget"].items():
    u = r["u_" + name]
    if u is not None:
        assert math.isclose(sum(parts.values()), u * u, rel_tol=1e-4, abs_tol=1e-12), (name, sum(parts.values()), u * u)
# The sources named as the module's uncertainty keys (batch csv keeps pK0 ... TB).
assert list(r["budget"]["ph_in"]) == ["ta", "tc", "pk0", "pk1", "pk2", "pkb", "pkw", "pkspa", "pkspc", "tb"]
PY
fi
"$ventiq" sample --p-out 0 --uncertainty --u-ta 2 --u-tc 2 | sed -n 1p | grep 'u input *u output$' >/dev/null || fail "sample table u columns"
"$ventiq" sample --uncertainty --u-ta 2 | sed -n 1p | grep 'input *u input$' >/dev/null || fail "sample table without output conditions"
"$ventiq" sample --t-out 5 --uncertainty --u-constants none | grep '^ph  .* 0  *0$' >/dev/null || fail "sample: no uncertainty gives u 0"
help=$("$ventiq" batch --help)
[[ $help == *--u-constants*--no-range-warnings* || $help == *--no-range-warnings*--u-constants* ]] || fail "batch --help: the new options"
help=$("$ventiq" sample --help)
[[ $help == *sulpis2020*--budget* ]] || fail "sample --help: sulpis2020, --budget"

# --- the bash completion of the new options and names ---------------------------
# shellcheck source=/dev/null
if source "$src/completion/ventiq.bash" 2> /dev/null; then
  while IFS='|' read -r line expected; do
    read -ra COMP_WORDS <<< "$line"
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _ventiq 2> /dev/null
    [[ "${COMPREPLY[*]}" == "$expected" ]] || fail "completion of '$line': '${COMPREPLY[*]}', expected '$expected'"
  done <<'CASES'
ventiq batch --constants su|sulpis2020
ventiq sample --constants l|lueker
ventiq batch --boron l|lee
ventiq sample --kf p|perez-fraga
ventiq batch --solver c|classic
ventiq batch --u-constants n|none
ventiq batch --u-cons|--u-constants
ventiq batch --u-co|--u-co2 --u-co3 --u-constants
ventiq batch --pair tc-h|tc-hco3
ventiq table --root l|low
ventiq sample --hc|--hco3
ventiq sample --bu|--budget
ventiq batch --no-r|--no-range-warnings
CASES
fi

# --- real data: what sheets and exports hold ---------------------------------
# dialog FILE PAIR: FILE through the interactive batch mode (as above), the
# output in FILE.dialog; then through the command, in FILE.cli with its
# warnings in FILE.err and its exit status in $status. The two outputs must be
# the same bytes.
dialog() {
  local answers=('' '' '' '' '' 1 2 '' "$2" "$1" "$1.dialog" 1 1 -9 Y Y '')
  printf '%s\n' "${answers[@]}" | "$ventiq" > /dev/null 2>&1 || fail "$1: plain-mode run failed"
  "$ventiq" batch --pair "$2" -o "$1.cli" "$1" 2> "$1.err"
  status=$?
  cmp -s "$1.dialog" "$1.cli" || fail "$1: the command and the interactive batch mode differ"
}
# A cell that is not wholly a number is missing, exactly as the designator:
# text.inp and designator.inp differ only in those cells and give the same
# lines; the command names each such cell by record and column.
printf 'h\r\na, 35, 0, 0, 20, 0, 5, 0, NaN, 2100\r\nb, 35, N/A, n.d., 20, -, 5, 0, 2300, 2100\r\nc, 35, <LOD, 0, 20, 0, 5, 0, 2300a, 2100\r\nd, 35, #N/A, 0, 20, 0, word, 0, 2300, 2100\r\ne, 35, 0, 0, 20, 0, 5, 0, 2300, 2100\r\n' > text.inp
sed -e 's/#N\/A/-9/; s/NaN/-9/; s/N\/A/-9/; s/n\.d\./-9/; s/ -,/ -9,/; s/<LOD/-9/; s/2300a/-9/; s/word/-9/' text.inp > designator.inp
dialog text.inp 1
((status == 1)) || fail "text cells: exit status $status, expected 1 (warnings)"
dialog designator.inp 1
((status == 0)) || fail "designator cells: exit status $status, expected 0"
cmp -s <(tail -n +3 text.inp.cli) <(tail -n +3 designator.inp.cli) || fail "text cells are not read as the designator"
grep -q $'^e, 35, 0, 0, 20, 0, 5, 0, 2300, 2100, .*, 0\r$' text.inp.cli || fail "the clean record after text cells"
for expected in 'record 1 ("a"): TA "NaN" is not a number, taken as missing' \
  'record 2 ("b"): TP "N/A", TSi "n.d.", Pinp "-" are not numbers, taken as missing' \
  'record 3 ("c"): TP "<LOD", TA "2300a" are not numbers' 'record 4 ("d"): TP "#N/A", Tout "word" are not numbers'; do
  grep -qF "ventiq batch: warning: $expected" text.inp.err || fail "no warning '$expected': $(cat text.inp.err)"
done
"$ventiq" batch --strict text.inp > strict.out 2> /dev/null
status=$?
((status == 5)) || fail "--strict on a text cell: exit status $status, expected 5"
[[ $(wc -l < strict.out) == 3 ]] || fail "--strict wrote a record after the text cell"

# A value no sample can have is not computed: its line is that of a missing
# given value, flagged, and the command names it. A solve whose result would
# be below 0 has no solution: -999, as pair 5 without one.
printf 'h\r\nneg TA, 35, 0, 0, 20, 0, 5, 0, -5, 2100\r\nneg TP, 35, -1, 0, 20, 0, 5, 0, 2300, 2100\r\nneg P, 35, 0, 0, 20, 0, 5, -10, 2300, 2100\r\nfine, 35, 0, 0, 20, 0, 5, 0, 2300, 2100\r\n' > impossible.inp
dialog impossible.inp 1
((status == 1)) || fail "impossible inputs: exit status $status, expected 1"
for id in 'neg TA, 35, 0, 0, 20, 0, 5, 0,-5, 2100' 'neg TP, 35,-1, 0, 20, 0, 5, 0, 2300, 2100' 'neg P, 35, 0, 0, 20, 0, 5,-10, 2300, 2100'; do
  grep -qxF "$id,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9"$'\r' impossible.inp.cli || fail "refused record '$id': $(grep "${id%%,*}" impossible.inp.cli)"
done
grep -q $'^fine, .*, 0\r$' impossible.inp.cli || fail "the record after the refused ones"
for expected in 'record 1 ("neg TA"): TA -5 is below 0' 'record 2 ("neg TP"): TP -1 is below 0' 'record 3 ("neg P"): Pout -10 is below 0'; do
  grep -qF "ventiq batch: warning: $expected, which no sample can have; not computed" impossible.inp.err ||
    fail "no warning '$expected': $(cat impossible.inp.err)"
done
printf 'h\r\nlow TA, 2, 0, 150, 25, 0, 25, 0, 50, 9\r\nfine, 35, 0, 0, 20, 0, 5, 0, 2300, 8\r\n' > below0.inp
dialog below0.inp 2
((status == 0)) || fail "pair 2 without solution: exit status $status, expected 0"
grep -qxF 'low TA, 2, 0, 150, 25, 0, 25, 0, 50, 9,-999,-999,-999,-999,-999,-999,-999,-999,-999,-999,-999,-999,-999'$'\r' below0.inp.cli ||
  fail "pair 2 without solution: $(grep 'low TA' below0.inp.cli)"
"$ventiq" batch --pair 2 --format csv below0.inp | grep '^low TA,2,0,150,25,0,25,0,50,9,-999,.*,-999,$' >/dev/null ||
  fail "csv pair 2 without solution"
while IFS='|' read -r args message; do
  # shellcheck disable=SC2086
  "$ventiq" sample $args > /dev/null 2> err.txt
  status=$?
  ((status == 2)) || fail "sample $args: exit status $status, expected 2"
  grep -qF -- "$message" err.txt || fail "sample $args: $(cat err.txt)"
done <<'CASES'
--ta -5 --tc 2000|--ta -5: TA cannot be below 0
--tc 2000 --pco2 -1e-3|--pco2 -1e-3: pCO2 cannot be below 0
--tsi -2|--tsi -2: TSi cannot be below 0
--p-in -100|--p-in -100: Pinp cannot be below 0
CASES
"$ventiq" sample --ta 50 --ph 9 --sal 2 --t-in 25 --t-out 25 --tsi 150 > /dev/null 2> err.txt
status=$?
((status == 1)) || fail "sample without solution (TA below the other alkalinity): exit status $status, expected 1"
grep -q 'no solution: the computed TC would be below 0' err.txt || fail "sample pair 2 no solution: $(cat err.txt)"

# One record per line (the first record fills its line): a line with an extra
# field, a short line, blank lines, a quoted ID over two lines, a cell of two
# numbers. Each record begins at the start of its line, so nothing moves:
# every record but the short one computes the sample of record a.
printf 'h\r\na, 35, 0, 0, 20, 0, 5, 0, 2300, 2100\r\nb, 35, 0, 0, 20, 0, 5, 0, 2300, 2100, QC bad\r\nc, 35, 0, 0, 20, 0, 5, 0, 2300\r\n\r\n   \r\nd, 35, 0, 0, 20, 0, 5, 0, 2300, 2100\r\n"e\r\ntwo lines", 35, 0, 0, 20, 0, 5, 0, 2300, 2100\r\nf, 3 5, 0, 0, 20, 0, 5, 0, 2300, 2100\r\n' > lines.inp
dialog lines.inp 1
((status == 1)) || fail "one record per line: exit status $status, expected 1 (warnings)"
a_line=$(grep '^a, ' lines.inp.cli)
results=${a_line#a, 35, 0, 0, 20, 0, 5, 0, 2300, 2100}
[[ $results == *', 0'$'\r' ]] || fail "record a: $a_line"
flagged=${results%, 0$'\r'}', -9'$'\r'
grep -qxF "b, 35, 0, 0, 20, 0, 5, 0, 2300, 2100$flagged" lines.inp.cli || fail "the record with an extra field: $(grep '^b' lines.inp.cli)"
grep -qxF 'c, 35, 0, 0, 20, 0, 5, 0, 2300,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9,-9'$'\r' lines.inp.cli || fail "the short line: $(grep '^c' lines.inp.cli)"
grep -qxF "d, 35, 0, 0, 20, 0, 5, 0, 2300, 2100$results" lines.inp.cli || fail "the record after blank lines: $(grep '^d' lines.inp.cli)"
grep -qxF "two lines\", 35, 0, 0, 20, 0, 5, 0, 2300, 2100$results" lines.inp.cli && grep -qx '"e'$'\r' lines.inp.cli ||
  fail "the quoted ID over two lines is not written quoted"
grep -qxF "f,-9, 0, 0, 20, 0, 5, 0, 2300, 2100$flagged" lines.inp.cli || fail "the cell 3 5: $(grep '^f' lines.inp.cli)"
[[ $(grep -c . lines.inp.cli) == 10 ]] || fail "one record per line: $(grep -c . lines.inp.cli) lines, expected 3 + 7 (the ID over two)"
for expected in 'record 2 ("b"): 1 field beyond the record on its line is dropped' \
  "record 3 (\"c\"): its line ends after 9 of the record's 10 fields; the rest are taken as missing" \
  'record 6 ("f"): Sal "3 5" is not a number, taken as missing'; do
  grep -qF "ventiq batch: warning: $expected" lines.inp.err || fail "no warning '$expected': $(cat lines.inp.err)"
done
"$ventiq" batch --format csv lines.inp 2> /dev/null > lines.csv
if command -v python3 > /dev/null; then
  python3 -c 'import csv, sys; rows = list(csv.reader(open(sys.argv[1], newline=""))); sys.exit(len(rows) != 7 or rows[5][0] != "e\r\ntwo lines")' lines.csv ||
    fail "csv of one record per line"
fi
# A flow of fields stays one: two records on a line and one over two lines
# read as the same records one per line.
printf 'h\r\na, 35, 0, 0, 20, 0, 5, 0, 2300, 2100, b, 34, 0, 0, 20, 0, 5, 0, 2300, 2100\r\nc, 33, 0, 0, 20, 0, 5, 0\r\n 2300, 2100\r\n' > flow.inp
printf 'h\r\na, 35, 0, 0, 20, 0, 5, 0, 2300, 2100\r\nb, 34, 0, 0, 20, 0, 5, 0, 2300, 2100\r\nc, 33, 0, 0, 20, 0, 5, 0, 2300, 2100\r\n' > flat.inp
dialog flow.inp 1
dialog flat.inp 1
cmp -s <(tail -n +3 flow.inp.cli) <(tail -n +3 flat.inp.cli) || fail "a flow of fields reads other records than one per line"

if ((failures > 0)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "PASS: the commands"
