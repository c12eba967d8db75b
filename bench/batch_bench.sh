#!/usr/bin/env bash
# Whole-process timing of batch-input runs through plain mode.
#
# Generates N realistic samples (salinity 30-38, temperature -1.5-30 deg C,
# pressure 0-6000 dbar, TA 2150-2450 and TC 1900-2250 umol/kg-SW, TP 0-3,
# TSi 0-150 umol/kg-SW) with a fixed seed, runs them as one batch file with
# input pair 1 (TA, TC) and constants choice 1, and reports the wall time,
# the samples per second and the peak resident memory of the run.
#
# Usage: bash bench/batch_bench.sh path/to/ventiq [N ...]   (default N: 100000 1000000)
set -euo pipefail

ventiq=$(realpath "${1:?usage: batch_bench.sh path/to/ventiq [N ...]}")
shift
counts=("$@")
((${#counts[@]} > 0)) || counts=(100000 1000000)

tmp=$(mktemp -d "${TMPDIR:-/tmp}/ventiq-bench-XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# Peak memory: GNU time when it is installed, else a small wait4() wrapper.
measure=()
if [[ -x /usr/bin/time ]] && /usr/bin/time -f '%e' true 2> /dev/null; then
  measure=(/usr/bin/time -f 'wall=%e maxrss_kb=%M' -o "$tmp/usage")
else
  cat > "$tmp/rusage.c" << 'EOF'
#include <stdio.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
/* Runs argv[2..] and writes its wall time and peak resident memory to argv[1]. */
int main(int argc, char** argv) {
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child = fork();
  if (child == 0) {
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  wait4(child, &status, 0, &usage);
  clock_gettime(CLOCK_MONOTONIC, &end);
  FILE* out = fopen(argv[1], "w");
  fprintf(out, "wall=%.2f maxrss_kb=%ld\n",
          (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9, usage.ru_maxrss);
  fclose(out);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
EOF
  cc -O2 -o "$tmp/rusage" "$tmp/rusage.c"
  measure=("$tmp/rusage" "$tmp/usage")
fi

# N samples, one per line, after one header line; CR LF line ends.
generate() { awk -v n="$1" -f "$(dirname "$0")/gen_ocean_input.awk"; }

# The answers of one run: banner, three help pages and the help menu; input
# mode 2 (batch) from the overview; pair 1; the set-up dialog with the
# defaults; no extra header lines; "n" at the end-of-batch question.
answers() {
  printf '%s\n' "" "" "" "" "" "1" "2" "" "" "$1" "" "" "" "" "" "Y" "" "n"
}

printf '%10s %9s %13s %12s\n' samples wall_s samples_per_s peak_rss_MB
for n in "${counts[@]}"; do
  generate "$n" > "$tmp/bench.inp"
  answers bench.inp > "$tmp/answers"
  (cd "$tmp" && "${measure[@]}" "$ventiq" < answers > screens.txt)
  lines=$(wc -l < "$tmp/bench.out")
  if ((lines != n + 3)) || grep -q '    ERROR ' "$tmp/screens.txt"; then
    echo "run of $n samples failed: $lines output lines" >&2
    tail -n 26 "$tmp/screens.txt" >&2
    exit 1
  fi
  read -r wall rss < <(sed -E 's/wall=([0-9.]+) maxrss_kb=([0-9]+)/\1 \2/' "$tmp/usage")
  awk -v n="$n" -v w="$wall" -v r="$rss" 'BEGIN { printf "%10d %9.2f %13.0f %12.1f\n", n, w, (w > 0 ? n / w : 0), r / 1024 }'
  rm -f "$tmp/bench.inp" "$tmp/bench.out"
done
