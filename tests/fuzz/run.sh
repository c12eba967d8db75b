#!/usr/bin/env bash
# Runs every fuzz target at once for the given number of seconds, each on its
# own working corpus (seeded from tests/fuzz/corpus/<target>, which is only
# read), and reports executions and findings per target. Exit status 1 when
# any target found a fault; its input is in <build>/fuzz/artifacts/<target>/.
#   run.sh <build dir> <seconds> <target>...
set -uo pipefail
build=${1:?usage: run.sh <build dir> <seconds> <target>...}
seconds=${2:?usage: run.sh <build dir> <seconds> <target>...}
shift 2
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$build" && pwd)
# Absolute paths: a target may change its working directory while it runs a case.
work="$build/fuzz"
mkdir -p "$work"
# Scratch files of the targets go to memory when it is there.
[[ -d /dev/shm && -w /dev/shm ]] && export TMPDIR=/dev/shm

pids=()
for target in "$@"; do
  mkdir -p "$work/corpus/$target" "$work/artifacts/$target"
  case $target in
    fuzz_number_from_text) dict=(-dict="$here/number.dict") ;;
    fuzz_field_scanner | fuzz_record_reader | fuzz_batch_run) dict=(-dict="$here/batch.dict") ;;
    *) dict=() ;;
  esac
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
    "${dict[@]}" -artifact_prefix="$work/artifacts/$target/" \
    "$work/corpus/$target" "$here/corpus/$target" >"$work/$target.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!pids[@]}"; do
  target=${*:i+1:1}
  wait "${pids[$i]}"
  rc=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log" | tail -1)
  findings=$(find "$work/artifacts/$target" -type f | wc -l)
  printf '%-24s exit %-3s executions %-10s findings %s\n' "$target" "$rc" "${executions:-?}" "$findings"
  if ((rc != 0 || findings != 0)); then
    status=1
    grep -m1 -A3 -E 'ERROR|check failed|runtime error' "$work/$target.log" | sed 's/^/    /'
  fi
done
exit $status
