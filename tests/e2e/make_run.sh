#!/usr/bin/env bash
# The set-up of `make run` and `make test` on a Debian machine:
# 1. a Debian package they need and do not find (one that does not exist,
#    named through RUN_PACKAGES / TEST_PACKAGES) makes them print the one
#    command that installs it, as root, and stop before anything is built
#    (run as a user other than root: as root they would install it);
# 2. `make run` in a fresh build directory builds the program alone (no test
#    is configured or built) and starts it: fed the answers on standard input
#    it runs in plain mode to the options screen and ends with E.
set -euo pipefail

ventiq=$(realpath "${1:?usage: make_run.sh path/to/ventiq}")
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/ventiq-make-run-XXXXXX")
chmod 755 "$tmp"
trap 'rm -rf "$tmp"' EXIT
[[ -x $ventiq ]] || { echo "FAIL: $ventiq is not a program" >&2; exit 1; }

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# --- 1. A missing package, without root ---------------------------------------
absent=ventiq-e2e-absent-package
as_user=()
if (($(id -u) == 0)); then
  if command -v setpriv >/dev/null 2>&1 && id nobody >/dev/null 2>&1; then
    as_user=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
  else
    as_user=(none)
  fi
fi
if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "note: no dpkg-query (not Debian): the package check is not tested"
elif [[ ${as_user[0]:-} == none ]]; then
  echo "note: running as root without setpriv: the printed install command is not tested"
else
  # The user may not reach the clone (a 0700 home folder, a mktemp -d): it
  # runs a copy of the Makefile, all that make needs before the package check
  # stops it, in a folder of its own that every user may read, with the build
  # directory where the user may write.
  open=$tmp/open
  if [[ ${as_user[0]:-} ]] && ! "${as_user[@]}" test -x "$tmp"; then
    open=$(mktemp -d /tmp/ventiq-make-run-open-XXXXXX)
    trap 'rm -rf "$tmp" "$open"' EXIT
  else
    mkdir "$open"
  fi
  chmod 1777 "$open"
  mkdir "$open/src"
  cp "$src/Makefile" "$open/src/Makefile"
  chmod -R a+rX "$open/src"
  for target in run test; do
    status=0
    "${as_user[@]}" make -s -C "$open/src" "$target" BUILD="$open/never-built" \
      RUN_PACKAGES="cmake $absent" TEST_PACKAGES="cmake g++ $absent" >"$tmp/out.txt" 2>&1 || status=$?
    ((status != 0)) || fail "make $target with $absent missing did not stop"
    [[ ! -e $open/never-built ]] || fail "make $target configured or built with a package missing"
    commands=$(grep -c 'apt-get install' "$tmp/out.txt" || true)
    ((commands == 1)) || fail "make $target printed $commands install commands: $(cat "$tmp/out.txt")"
    # Only the missing package, installed under root, after the package lists are read.
    grep -qE "^  (sudo sh -c|su -c) 'apt-get update && apt-get install --no-install-recommends $absent'\$" "$tmp/out.txt" ||
      fail "make $target did not print the command that installs $absent: $(cat "$tmp/out.txt")"
  done
  echo "ok: a missing package stops make run and make test with its install command"
fi

# --- 2. make run builds the program alone and starts it ------------------------
# The answers: Enter at the banner, P at the first information page, E at the
# options screen. A Debug build compiles fastest.
build=$tmp/build
status=0
printf '\nP\nE\n' | make -s -C "$src" run BUILD="$build" JOBS=4 CMAKE_FLAGS=-DCMAKE_BUILD_TYPE=Debug \
  >"$tmp/run.txt" 2>&1 || status=$?
((status == 0)) || fail "make run: exit status $status: $(tail -n 30 "$tmp/run.txt")"
[[ -x $build/ventiq ]] || fail "make run built no program"
grep -qx 'BUILD_TESTING:BOOL=OFF' "$build/CMakeCache.txt" || fail "make run configured the tests"
built_tests=$(find "$build" -type f -name 'test_*' | head -3)
[[ -z $built_tests && ! -e $build/tests ]] || fail "make run built tests: $built_tests"
waits=$(grep -cx '=== VENTIQ awaits input ===' "$tmp/run.txt" || true)
((waits == 3)) || fail "the program started by make run waited $waits times for 3 answers"
grep -q '^    Program VENTIQ, version 01.05' "$tmp/run.txt" || fail "make run did not show the banner"
grep -q '^    Enter number to change, <enter> to continue, or <E> to end:' "$tmp/run.txt" ||
  fail "make run did not reach the options screen"
echo "ok: make run builds only the program and starts it"
