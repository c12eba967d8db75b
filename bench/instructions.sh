#!/usr/bin/env bash
# Instructions executed by `ventiq batch -j 1` on one input (valgrind's
# callgrind, total Ir), for each binary given, with the functions that
# execute the most: an exact, repeatable measure of work where wall times on
# a shared machine vary by more than the change being measured.
# Usage: bash bench/instructions.sh INPUT BINARY...
set -euo pipefail
input=${1:?usage: instructions.sh INPUT BINARY...}
shift
out=$(mktemp -d "${TMPDIR:-/tmp}/ventiq-ir-XXXXXX")
trap 'rm -rf "$out"' EXIT
for binary in "$@"; do
  valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$binary" batch -q -j 1 -o /dev/null "$input" 2> /dev/null
  echo "== $binary"
  callgrind_annotate --inclusive=no "$out/cg" 2> /dev/null | sed -n '/^Ir/,$p' | grep -E '^ *[0-9,]+ ' | head -${TOP:-15} || true
done
