#!/usr/bin/env bash
# `make install` into a staging directory (DESTDIR), under a prefix other
# than the default, then: the program, the manual page and the example files
# are where a Linux user looks for them, the installed page names the paths of
# that prefix and renders without warnings, the installed program runs every
# installed example in batch mode through plain mode, and `make uninstall`
# removes exactly what was installed.
#
# Usage: bash install.sh path/to/build/ventiq
set -euo pipefail

ventiq=$(realpath "${1:?usage: install.sh path/to/ventiq}")
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
prefix=/opt/ventiq-e2e

fail() { echo "FAIL: $*" >&2; exit 1; }
# The last screen of a run, for the failure message.
last_screen() { tail -n 26 "$tmp/screens.txt" 2> /dev/null || true; }

# The build directory of the program under test: the nearest directory above
# it that holds a CMake cache.
build=$(dirname "$ventiq")
while [[ ! -f $build/CMakeCache.txt ]]; do
  [[ $build == / ]] && fail "no CMake build directory above $ventiq"
  build=$(dirname "$build")
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/ventiq-install-XXXXXX")
stage=$tmp/stage
manifest=$build/install_manifest.txt
# cmake --install rewrites the build's manifest; keep the user's own (from a
# real `make install`) and put it back, so a later `make uninstall` still
# removes what the user installed.
if [[ -f $manifest ]]; then cp -p "$manifest" "$tmp/manifest.saved"; fi
cleanup() {
  if [[ -f $tmp/manifest.saved ]]; then cp -p "$tmp/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

# The build is already done (ctest runs after it): -o all keeps make from
# rebuilding while other tests run.
make -s -C "$src" -o all install BUILD="$build" DESTDIR="$stage" PREFIX="$prefix" > "$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log" >&2; fail "make install DESTDIR=$stage"; }

root=$stage$prefix
bin=$root/bin/ventiq
page=$root/share/man/man1/ventiq.1
exdir=$root/share/ventiq/examples

# 1. The three kinds of file, and nothing else.
[[ -x $bin ]] || fail "$bin is not installed as an executable"
cmp -s "$bin" "$ventiq" || fail "installed program differs from $ventiq"
[[ -f $page ]] || fail "manual page not installed as $page"
# The page configured in the build (from doc/ventiq.1.in) names the default
# prefix /usr/local and the version the program prints; installed, it names
# the prefix it was installed under, and differs in nothing else.
built_page=$build/doc/ventiq.1
grep -q "/usr/local/share/ventiq/examples/" "$built_page" || fail "$built_page does not name the examples"
grep -q '^\.TH VENTIQ 1 "[0-9-]*" "VENTIQ 01\.05" ' "$built_page" || fail "$built_page does not carry the version in its title"
grep -qx '\.B VENTIQ 01\.05' "$built_page" || fail "$built_page does not name what --version prints"
! grep -n '@' "$built_page" || fail "$built_page holds a placeholder not filled in"
for path in "$prefix/bin/ventiq" "$prefix/share/ventiq/examples/" "$prefix/share/man/man1/ventiq.1"; do
  grep -qF "$path" "$page" || fail "the installed page does not name $path"
done
! grep -n /usr/local "$page" || fail "the installed page still names /usr/local"
cmp -s "$page" <(sed "s|/usr/local/|$prefix/|g" "$built_page") ||
  fail "the installed page differs from $built_page beyond the prefix"
mapfile -t examples < <(cd "$src/examples" && find . -type f -printf '%P\n' | LC_ALL=C sort)
((${#examples[@]} > 0)) || fail "no example files in $src/examples"
expected=("$prefix/bin/ventiq" "$prefix/share/man/man1/ventiq.1")
expected+=("$prefix/share/bash-completion/completions/ventiq")
cmp -s "$src/completion/ventiq.bash" "$root/share/bash-completion/completions/ventiq" ||
  fail "bash completion not installed"
for e in "${examples[@]}"; do
  cmp -s "$src/examples/$e" "$exdir/$e" || fail "example $e not installed in $exdir"
  expected+=("$prefix/share/ventiq/examples/$e")
done
# The Python package, when the build has it.
pydir=$(sed -n 's/^VENTIQ_PYTHON_INSTALL_DIR:STRING=//p' "$build/CMakeCache.txt")
if grep -q '^VENTIQ_PYTHON_MODULE:INTERNAL=ON$' "$build/CMakeCache.txt"; then
  for f in "$src"/python/ventiq/*.py "$src"/python/ventiq/*.pyi "$src"/python/ventiq/py.typed \
           "$build"/python/ventiq/_ventiq*.so; do
    expected+=("$prefix/$pydir/ventiq/$(basename "$f")")
  done
fi
diff <(printf '%s\n' "${expected[@]}" | LC_ALL=C sort) <(LC_ALL=C sort "$manifest") >&2 ||
  fail "install manifest differs from the expected files"
diff <(printf '%s\n' "${expected[@]}" | LC_ALL=C sort) \
     <(cd "$stage" && find . -type f -printf '/%P\n' | LC_ALL=C sort) >&2 ||
  fail "installed tree holds other files than the manifest"

# 2. The installed page: no groff warnings, and man finds and renders it both
#    as a file and by name in the installed man hierarchy.
if command -v groff > /dev/null; then
  warnings=$(groff -ww -z -man "$page" 2>&1) || fail "groff failed on $page"
  [[ -z $warnings ]] || fail "groff warnings on the installed page: $warnings"
else
  echo "note: groff is missing (apt-get install groff-base); page rendering not checked"
fi
if command -v man > /dev/null && command -v groff > /dev/null; then
  rendered=$(MANWIDTH=80 man -l "$page" 2> "$tmp/man.err") || fail "man -l $page failed"
  [[ ! -s $tmp/man.err ]] || fail "man -l printed: $(cat "$tmp/man.err")"
  for section in NAME SYNOPSIS DESCRIPTION "BATCH INPUT FORMAT" "OUTPUT FORMAT" \
                 "PLAIN MODE" FILES "EXIT STATUS" REFERENCES; do
    grep -q "^$section\$" <<< "$rendered" || fail "rendered page lacks the section $section"
  done
  MANWIDTH=80 man -M "$root/share/man" ventiq 2> /dev/null | grep -q '^NAME$' ||
    fail "man -M $root/share/man ventiq does not find the page"
else
  echo "note: man is missing (apt-get install man-db); man -l not checked"
fi

# 3. The installed program runs the installed examples. Each example is named
#    for its input pair (pair1_..., pair2_...) and has one header line and one
#    ID field. The answers, one per line: Enter at the banner, the three
#    general pages and the help menu; item 1, batch-input mode, Enter; the
#    pair; input, output, header lines, ID fields, MVD, flag, confirmation;
#    Enter to end the extra header lines; n at "ANOTHER? (Y): ".
[[ $("$bin" --version) == "VENTIQ 01.05" ]] || fail "installed program: --version"
separator='=== VENTIQ awaits input ==='
work=$tmp/work
mkdir -p "$work"
for e in "${examples[@]}"; do
  [[ $e =~ pair([1-6]) ]] || fail "example $e does not name its input pair (pair1 ... pair6)"
  pair=${BASH_REMATCH[1]}
  out=run_$pair.csv
  answers=('' '' '' '' '' 1 2 '' "$pair" "$exdir/$e" "$out" 1 1 -9 Y Y '' n)
  status=0
  (cd "$work" && printf '%s\n' "${answers[@]}" | "$bin" > "$tmp/screens.txt" 2> "$tmp/stderr.txt") || status=$?
  ((status == 0)) || fail "$e: exit status $status; last screen:"$'\n'"$(last_screen)"
  waits=$(grep -c -x -- "$separator" "$tmp/screens.txt" || true)
  ((waits == ${#answers[@]})) || fail "$e: the program waited $waits times for ${#answers[@]} answers; last screen:"$'\n'"$(last_screen)"
  # The screen before the last answer is the end-of-batch question.
  awk -v sep="$separator" '$0 == sep { n++; next } { screen[n] = screen[n] $0 "\n" }
       END { exit !(screen[n - 1] ~ /ANOTHER\? \(Y\):/) }' "$tmp/screens.txt" ||
    fail "$e: the run did not reach \"ANOTHER? (Y): \"; last screen:"$'\n'"$(last_screen)"
  [[ -f $work/$out ]] || fail "$e: no output file $out"
  # Samples: the data lines after the one header line (blank lines excluded).
  samples=$(tail -n +2 "$exdir/$e" | tr -d '\r' | grep -c '[^[:space:]]' || true)
  mapfile -t lines < <(tr -d '\r' < "$work/$out")
  [[ ${lines[0]} == "VENTIQ output from input file "* ]] || fail "$e: first line: ${lines[0]}"
  [[ ${lines[2]} == ID1,\ Sal,* ]] || fail "$e: label line: ${lines[2]}"
  results=$((${#lines[@]} - 3))
  ((results == samples)) || fail "$e: $results result lines for $samples samples"
  ! grep -q -v $'\r$' "$work/$out" || fail "$e: an output line does not end in CR LF"
  echo "ok: $e (pair $pair, $samples samples)"
done

# 3b. The installed Python package imports and computes (this prefix needs
#     PYTHONPATH, as the README says), and the directory it goes to under the
#     default prefix /usr/local is on the search path of Debian's interpreter.
if grep -q '^VENTIQ_PYTHON_MODULE:INTERNAL=ON$' "$build/CMakeCache.txt"; then
  python=$(sed -n 's/^VENTIQ_PYTHON_EXECUTABLE:INTERNAL=//p' "$build/CMakeCache.txt")
  # A sanitized module loads only with the sanitizers' runtimes preloaded.
  preload=$(sed -n 's/^VENTIQ_PYTHON_PRELOAD:INTERNAL=//p' "$build/CMakeCache.txt")
  python=(env ${preload:+LD_PRELOAD="$preload" ASAN_OPTIONS=detect_leaks=0} "$python")
  "${python[@]}" -c 'import sys; sys.exit(sys.argv[1] not in sys.path)' "/usr/local/$pydir" ||
    fail "${python[-1]} does not search /usr/local/$pydir"
  found=$(cd "$tmp" && PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$root/$pydir" "${python[@]}" -c '
import ventiq
r = ventiq.solve(ta=2300, tc=2000, sal=35, t=25)
assert r["error"] == 0 and 7.5 < r["ph_in"] < 8.5
print(ventiq.__file__)') || fail "the installed Python package does not compute"
  [[ $found == "$root/$pydir/ventiq/__init__.py" ]] || fail "imported $found, not the installed package"
  echo "ok: Python package in $prefix/$pydir"
fi

# 4. make uninstall removes exactly the installed files.
make -s -C "$src" uninstall BUILD="$build" DESTDIR="$stage" > "$tmp/uninstall.log" 2>&1 ||
  { cat "$tmp/uninstall.log" >&2; fail "make uninstall DESTDIR=$stage"; }
left=$(cd "$stage" && find . -type f)
[[ -z $left ]] || fail "files left after make uninstall: $left"
[[ ! -e $root/share/ventiq ]] || fail "make uninstall left $root/share/ventiq"
if [[ -n ${pydir:-} ]] && grep -q '^VENTIQ_PYTHON_MODULE:INTERNAL=ON$' "$build/CMakeCache.txt"; then
  [[ ! -e $root/$pydir/ventiq ]] || fail "make uninstall left $root/$pydir/ventiq"
fi
echo "PASS: install, manual page, examples and uninstall"
