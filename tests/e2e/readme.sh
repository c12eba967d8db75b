#!/usr/bin/env bash
# The README against the program, in plain mode:
# 1. the start it describes: the banner, three pages of general information
#    (Enter, B, P), the menu of the thirteen topics (Enter, a number, E), then
#    the options screen with the start values it lists (and I for the menu);
# 2. the single-sample scripting example, run as written: the number of
#    screens it names and the last screen it shows;
# 3. the batch scripting example, run as written: each answer it lists meets
#    the prompt it is meant for (confirmation, extra header lines, ANOTHER?),
#    the number of screens, and the beginning of results.csv it shows.
# The examples are taken from README.md itself and run in a scratch directory
# where build/ventiq is the program under test and examples/ the source's.
set -euo pipefail

program=$(realpath "${1:?usage: readme.sh path/to/ventiq}")
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
readme=$src/README.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

separator='=== VENTIQ awaits input ==='

# --- Reading the README ----------------------------------------------------
# The README's text with its line breaks and runs of blanks made single blanks.
prose=$(tr '\n' ' ' <"$readme" | tr -s ' ')
claims() { [[ $prose == *"$1"* ]] || fail "README.md no longer says: $1"; }

# The indented code block after the first README line that holds the text $1,
# without its four-blank indent and without trailing empty lines.
code_block() {
  awk -v text="$1" '
    !found { if (index($0, text)) found = 1; next }
    !started && $0 == "" { next }
    $0 != "" && substr($0, 1, 4) != "    " { exit }
    { started = 1 }
    $0 == "" { blanks++; next }
    { for (; blanks > 0; blanks--) print ""; print substr($0, 5) }' "$readme"
}

# --- Running the program -----------------------------------------------------
# Splits the screens written to $1 into $2/1, $2/2, ... (one file per screen).
split_screens() {
  rm -rf "$2"
  mkdir -p "$2"
  awk -v sep="$separator" -v dir="$2" '$0 == sep { n++; next } { print > (dir "/" (n + 1)) }' "$1"
}
screen_count() { grep -cxF -- "$separator" "$1" || true; }
# Screen $2 of directory $1 without trailing empty rows.
screen() { awk '$0 == "" { blanks++; next } { for (; blanks > 0; blanks--) print ""; print }' "$1/$2"; }
has() { grep -qF -- "$3" "$1/$2"; }

# Runs the answers given as arguments; the screens land in $work/run/N.
run_answers() {
  local status=0
  printf '%s\n' "$@" | "$program" >"$work/run.txt" 2>"$work/run.err" || status=$?
  ((status == 0)) || fail "answers ($*): exit status $status"
  split_screens "$work/run.txt" "$work/run"
  count=$(screen_count "$work/run.txt")
}

# --- 1. The start ------------------------------------------------------------
claims "The program starts with these screens, each waiting for one answer: 1. the banner: Enter goes on;"
claims "2. three pages of general information: Enter goes to the next page, B (from the second page on) back to the one before, and P straight to the options screen;"
claims "3. the menu of the thirteen information topics: a number shows that topic, Enter goes on to the program, E ends it."
claims "Then comes the options screen:"
claims "Type an item's number to change it, Enter to go on, E to end, I for the topic menu."

banner="Hit <enter> to continue."
menu="For more information, choose one of the following:"
options="Enter number to change, <enter> to continue, or <E> to end:"

run_answers '' '' '' '' '' I
((count == 7)) || fail "Enter five times and I: $count screens, not 7"
has "$work/run" 1 "$banner" || fail "screen 1 is not the banner"
for page in 2 3 4; do
  has "$work/run" "$page" "<enter> to continue." && ! has "$work/run" "$page" "$menu" && ! has "$work/run" "$page" "$options" ||
    fail "screen $page is not a page of general information"
done
has "$work/run" 5 "$menu" || fail "screen 5 (after the three pages) is not the topic menu"
topics=$(grep -cE '^ +[0-9]+\) ' "$work/run/5" || true)
((topics == 13)) || fail "the topic menu lists $topics topics, not 13"
has "$work/run" 6 "$options" || fail "screen 6 (Enter at the topic menu) is not the options screen"
has "$work/run" 7 "$menu" || fail "I at the options screen does not show the topic menu"

# The options screen and its start values, as the README lists them (the
# remarks in parentheses are the README's own).
mapfile -t listed < <(code_block "Then comes the options screen:" | sed -E 's/ +\(.*\)$//')
((${#listed[@]} == 5)) || fail "the README lists ${#listed[@]} options, not 5"
for line in "${listed[@]}"; do
  grep -qxF -- "    $line" "$work/run/6" || fail "the options screen has no row '    $line'"
done

# P on each page, B on the second page.
for page in 1 2 3; do
  enters=()
  for ((i = 0; i < page; i++)); do enters+=(''); done
  run_answers "${enters[@]}" p
  has "$work/run" $((page + 2)) "$options" || fail "P on page $page does not go to the options screen"
done
run_answers '' '' b
diff <(screen "$work/run" 2) <(screen "$work/run" 4) >/dev/null || fail "B on the second page does not go back to the first"
# A number at the menu shows that topic; E ends the program (the Enter after it is never asked for).
run_answers '' '' '' '' 3
! has "$work/run" 6 "$menu" && ! has "$work/run" 6 "$options" || fail "3 at the topic menu does not show a topic"
run_answers '' '' '' '' E ''
((count == 5)) || fail "E at the topic menu does not end the program ($count screens)"

# --- 2. The single-sample example --------------------------------------------
# Runs a README code block as a script in a scratch directory of its own.
run_block() {
  local dir=$work/$1 status=0
  mkdir -p "$dir/build"
  ln -s "$program" "$dir/build/ventiq"
  ln -s "$src/examples" "$dir/examples"
  printf '%s\n' "$2" >"$dir/example.sh"
  (cd "$dir" && bash -e example.sh 2>"$dir/stderr.txt") || status=$?
  ((status == 0)) || fail "the $1 example of the README: exit status $status: $(cat "$dir/stderr.txt")"
}
# The numbers of screens the README names, in order.
mapfile -t counts < <(grep -oE 'screens.txt then holds [0-9]+ screens' <<<"$prose" | grep -oE '[0-9]+')
((${#counts[@]} == 2)) || fail "README.md names ${#counts[@]} screen counts, not 2"

single=$(code_block "and E on the third:")
[[ $single == *"build/ventiq < answers.txt > screens.txt"* ]] || fail "the single-sample example is not where it was: $single"
run_block single "$single"
n=$(screen_count "$work/single/screens.txt")
((n == counts[0])) || fail "the single-sample example writes $n screens; the README says ${counts[0]}"
split_screens "$work/single/screens.txt" "$work/single/screens"
claims 'The last one (`tail -n 26 screens.txt | head -n 25`) is the page the E answered:'
diff <(code_block "is the page the E answered:") <(screen "$work/single/screens" "$n") >&2 ||
  fail "the last screen of the single-sample example differs from the README (README <, program >)"
diff <(tail -n 26 "$work/single/screens.txt" | head -n 25) "$work/single/screens/$n" >/dev/null ||
  fail "tail -n 26 | head -n 25 is not the last screen"

# --- 3. The batch example ----------------------------------------------------
claims 'The answers, in order: Enter at the banner, at the three information pages and at the topic menu; 1 and then 2 at the options screen for batch-input mode, and Enter there; 1 for the pair; the input file, the output file, 1 header line, 1 ID field, -9 as the designator, Y for the flag and Y to confirm; one extra header line, and Enter to end them; n at "ANOTHER? (Y): ":'
batch=$(code_block 'n at "ANOTHER? (Y): ":')
[[ $batch == *"| build/ventiq > screens.txt"* ]] || fail "the batch example is not where it was: $batch"
run_block batch "$batch"
# The answers it gives: its printf alone.
(cd "$work/batch" && bash -c "${batch%%|*}") >"$work/batch/answers.txt"
mapfile -t answers <"$work/batch/answers.txt"
# The prompt each answer meets, in the order the README lists them.
prompts=(
  "$banner"
  "Enter <P> to go to the program, <enter> to continue."
  "Enter <B> to go back, <P> to go to the program, <enter> to continue."
  "Enter <B> to go back, <P> to go to the program, <enter> to continue."
  "$menu"
  "$options"
  "2) batch-input mode"
  "1) Input mode:                     batch-input"
  "Choose one of the following (1):"
  "Enter input file name:"
  "Enter output file name:"
  "Enter the number of header lines before the data start (1):"
  "Enter the number of ID fields for each sample (1):"
  "Enter a value to denote missing data (-9):"
  "Do you want a missing value flag? (Y):"
  "Are these the desired choices? (Y or N):"
  "Enter other lines here to be printed on the output file (<enter> to stop):"
  "Enter other lines here to be printed on the output file (<enter> to stop):"
  "ANOTHER? (Y):"
)
((${#answers[@]} == ${#prompts[@]})) || fail "the batch example gives ${#answers[@]} answers, not ${#prompts[@]}"
n=$(screen_count "$work/batch/screens.txt")
((n == ${#answers[@]})) || fail "the batch example: $n screens for ${#answers[@]} answers"
((n == counts[1])) || fail "the batch example writes $n screens; the README says ${counts[1]}"
split_screens "$work/batch/screens.txt" "$work/batch/screens"
for ((k = 1; k <= n; k++)); do
  prompt=${prompts[k - 1]}
  has "$work/batch/screens" "$k" "$prompt" || fail "answer $k ('${answers[k - 1]}') does not meet '$prompt'"
  # A new prompt appears only after the answer before it.
  if ((k > 1)) && [[ $prompt != "${prompts[k - 2]}" ]] && has "$work/batch/screens" $((k - 1)) "$prompt"; then
    fail "'$prompt' was already on screen $((k - 1)), before answer $((k - 1))"
  fi
done
has "$work/batch/screens" $((n - 1)) "${answers[16]}" || fail "the extra header line is not shown"

# results.csv: CR LF line ends, and the lines the README shows (the date masked).
csv=$work/batch/results.csv
[[ -f $csv ]] || fail "the batch example wrote no results.csv"
! grep -q -v $'\r$' "$csv" || fail "a line of results.csv does not end in CR LF"
claims "and results.csv (CR LF line ends, on the date of the run) begins:"
mask() { sed -E 's/ on [0-9]{2}-[0-9]{2}-[0-9]{4}$/ on mm-dd-yyyy/'; }
expected=$(code_block "on the date of the run) begins:" | mask)
shown=$(grep -c '' <<<"$expected")
diff <(printf '%s\n' "$expected") <(head -n "$shown" "$csv" | tr -d '\r' | sed 's/ *$//' | mask) >&2 ||
  fail "results.csv begins otherwise than the README shows (README <, program >)"
grep -q "^    ${answers[16]}\$" <<<"$(code_block "on the date of the run) begins:" | sed 's/^/    /')" ||
  fail "the README's results.csv does not show the extra header line"

# Enter at "ANOTHER? (Y): " goes back to the options screen for another run.
claims 'At the end of the input the program asks "ANOTHER? (Y): ": Enter or Y goes back to the options screen for another run, anything else ends the program.'
(cd "$work/batch" && run_answers "${answers[@]:0:${#answers[@]}-1}" '' && ((count == ${#answers[@]} + 1)) &&
  has "$work/run" "$count" "$options") || fail "Enter at ANOTHER? does not go back to the options screen"

echo "README test passed: the start, both scripting examples and the batch answers"
