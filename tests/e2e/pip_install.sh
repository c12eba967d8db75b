#!/usr/bin/env bash
# `pip install --no-build-isolation --no-index .` from a copy of the source
# tree, into a virtual environment that sees Debian's packages (NumPy): pip
# and setuptools drive the CMake build of the compiled module, and the
# environment's interpreter imports the package, its type hints and py.typed
# without PYTHONPATH; pip uninstall removes it.
#
# Usage: bash pip_install.sh path/to/build/ventiq
set -euo pipefail

ventiq=$(realpath "${1:?usage: pip_install.sh path/to/ventiq}")
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

build=$(dirname "$ventiq")
while [[ ! -f $build/CMakeCache.txt ]]; do
  [[ $build == / ]] && fail "no CMake build directory above $ventiq"
  build=$(dirname "$build")
done
if ! grep -q '^VENTIQ_PYTHON_MODULE:INTERNAL=ON$' "$build/CMakeCache.txt"; then
  echo "note: the build has no Python module (pybind11-dev, python3-dev): pip install is not tested"
  exit 0
fi
python=$(sed -n 's/^VENTIQ_PYTHON_EXECUTABLE:INTERNAL=//p' "$build/CMakeCache.txt")
{ "$python" -c "import setuptools, venv" && "$python" -m pip --version; } >/dev/null 2>&1 ||
  { echo "note: $python lacks venv, pip or setuptools: pip install is not tested"; exit 0; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/ventiq-pip-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
# The files of the source tree, without its build directories (pip builds in
# the tree it is given).
mkdir "$tmp/src"
(cd "$src" && tar --exclude='./build*' --exclude='./.git' -cf - .) | tar -C "$tmp/src" -xf -
"$python" -m venv --system-site-packages "$tmp/env"
# A Debug build compiles fastest; the module is the same code.
CMAKE_BUILD_TYPE=Debug CMAKE_BUILD_PARALLEL_LEVEL=4 \
  "$tmp/env/bin/pip" install --no-build-isolation --no-index --no-cache-dir "$tmp/src" \
  > "$tmp/pip.log" 2>&1 || fail "pip install: $(tail -n 30 "$tmp/pip.log")"

site=$("$tmp/env/bin/python" -c 'import sysconfig; print(sysconfig.get_paths()["purelib"])')
found=$(cd "$tmp" && env -u PYTHONPATH "$tmp/env/bin/python" -c '
import ventiq, ventiq.xarray
r = ventiq.solve(ta=2300, tc=2000, sal=35, t=25)
assert r["error"] == 0 and 7.5 < r["ph_in"] < 8.5, r
print(ventiq.__file__, ventiq.__version__)') || fail "the pip-installed package does not compute"
[[ $found == "$site/ventiq/__init__.py "* ]] || fail "imported $found, not the package in $site"
version=$(sed -n 's/^project(ventiq VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
[[ $found == *" $version" ]] || fail "version ${found##* }, not the project's $version"
for f in __init__.pyi xarray.pyi py.typed; do
  [[ -f $site/ventiq/$f ]] || fail "pip did not install ventiq/$f"
done
echo "ok: pip install --no-build-isolation builds and installs ventiq $version"

"$tmp/env/bin/pip" uninstall -y ventiq > "$tmp/uninstall.log" 2>&1 ||
  fail "pip uninstall: $(cat "$tmp/uninstall.log")"
[[ ! -e $site/ventiq/__init__.py ]] || fail "pip uninstall left the package"
echo "PASS: pip install and uninstall"
