# Thin wrapper around CMake. `make` builds build/ventiq and the tests,
# `make run` builds the program alone and starts it, `make test` builds and
# runs every test. `make run` and `make test` first see to the Debian packages
# they need (see ENSURE_PACKAGES below).
BUILD    ?= build
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX   ?= /usr/local
CMAKE_FLAGS ?=

# Debian packages. `make run` needs the compiler, CMake, ncurses, CLI11 (the
# command line's option parser) and nlohmann-json (the JSON of `ventiq sample
# --json`), both header-only; the tests
# add GoogleTest and what the end-to-end runs drive (tmux for the terminal,
# man-db and groff-base for the manual page, gnumeric's ssconvert for the
# spreadsheet import) and the Python module with what its tests use
# (pybind11, NumPy, xarray, Dask, netCDF4, Zarr, gsw for TEOS-10, pytest, and
# udunits-bin, whose udunits2 checks the units written, and pip and venv for
# the test of `pip install .`); `make bench` adds Google Benchmark. `make` itself comes from the package make.
RUN_PACKAGES    ?= cmake g++ libncurses-dev libcli11-dev nlohmann-json3-dev
PYTHON_PACKAGES ?= pybind11-dev python3-dev python3-numpy python3-xarray python3-dask \
                   python3-distributed python3-netcdf4 python3-zarr python3-gsw python3-pytest \
                   udunits-bin python3-pip python3-venv
TEST_PACKAGES   ?= $(RUN_PACKAGES) libgtest-dev libgmock-dev tmux man-db groff-base gnumeric \
                   $(PYTHON_PACKAGES)
BENCH_PACKAGES ?= libbenchmark-dev
ALL_PACKAGES    = $(TEST_PACKAGES) $(BENCH_PACKAGES)

# $(call ENSURE_PACKAGES,what,packages): every package not installed is
# installed with apt-get when run as root (gnumeric, like the rest, without
# its recommended GUI extras); otherwise the one command that installs them is
# printed and make stops. Without dpkg (not Debian) nothing is checked.
define ENSURE_PACKAGES
@command -v dpkg-query >/dev/null 2>&1 || exit 0; \
missing=; \
for p in $(2); do \
  dpkg-query -W -f='$${Status}' "$$p" 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
done; \
[ -n "$$missing" ] || exit 0; \
if [ "$$(id -u)" = 0 ]; then \
  echo "$(1) needs these Debian packages:$$missing; installing them"; \
  apt-get update -qq && \
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing </dev/null; \
else \
  if command -v sudo >/dev/null 2>&1; then as_root="sudo sh -c"; else as_root="su -c"; fi; \
  echo "$(1) needs these Debian packages:$$missing. Install them (as root) with:"; \
  echo "  $$as_root 'apt-get update && apt-get install --no-install-recommends$$missing'"; \
  exit 1; \
fi
endef

.PHONY: all run test test-exhaustive bench test-asan clean deps deps-run deps-test

all: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

$(BUILD)/CMakeCache.txt:
	@command -v cmake >/dev/null || { echo "cmake is missing: run 'make deps' (as root) first"; exit 1; }
	$(CONFIGURE) $(CMAKE_FLAGS)

deps-run:
	$(call ENSURE_PACKAGES,make run,$(RUN_PACKAGES))

deps-test:
	$(call ENSURE_PACKAGES,make test,$(TEST_PACKAGES))

# Everything a developer uses: the packages of the tests and the benchmarks.
deps:
	$(call ENSURE_PACKAGES,make deps,$(ALL_PACKAGES))

# Only the program is built. A build directory configured here leaves the
# tests out (so GoogleTest is not needed); `make test` turns them on again.
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX)
run: deps-run
	test -f $(BUILD)/CMakeCache.txt || $(CONFIGURE) -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target ventiq
	$(BUILD)/ventiq

test: deps-test
	grep -qs '^BUILD_TESTING:BOOL=ON$$' $(BUILD)/CMakeCache.txt || $(CONFIGURE) -DBUILD_TESTING=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE exhaustive

# The exhaustive checks of the fast paths of 10^x, e^x and the number formats
# (bench/check_*: every single, billions of x), one after another on every
# core; minutes each. CI runs them after `make test`.
test-exhaustive: deps-test
	grep -qs '^BUILD_TESTING:BOOL=ON$$' $(BUILD)/CMakeCache.txt || $(CONFIGURE) -DBUILD_TESTING=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -L exhaustive

bench: all
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# The whole test suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DVENTIQ_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

# The libFuzzer targets of tests/fuzz, built with clang in build-fuzz, all run
# at once for FUZZ_SECONDS each; findings land in build-fuzz/fuzz/artifacts.
FUZZ_SECONDS ?= 600
FUZZ_TARGETS = fuzz_number_from_text fuzz_format fuzz_field_scanner fuzz_record_reader fuzz_batch_run
.PHONY: fuzz
fuzz:
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang++"; exit 1; }
	test -f build-fuzz/CMakeCache.txt || CXX=clang++ cmake -S . -B build-fuzz -DVENTIQ_FUZZ=ON -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS) --target $(FUZZ_TARGETS)
	bash tests/fuzz/run.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD) build-asan build-pip

# Install under $(PREFIX) (default /usr/local), staged under $(DESTDIR) when set:
# bin/ventiq, share/man/man1/ventiq.1 and share/ventiq/examples/*. CMake records
# every installed file (without DESTDIR) in $(BUILD)/install_manifest.txt;
# uninstall, given the same DESTDIR, removes exactly those files, then the
# share/ventiq directories if that leaves them empty.
.PHONY: install uninstall

install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	@test -f $(BUILD)/install_manifest.txt || { echo "nothing to uninstall: $(BUILD)/install_manifest.txt is missing"; exit 1; }
	@while IFS= read -r f || [ -n "$$f" ]; do \
	  f="$(DESTDIR)$$f"; \
	  if [ -e "$$f" ] || [ -L "$$f" ]; then echo "-- Removing: $$f"; rm -f -- "$$f" || exit 1; fi; \
	done < $(BUILD)/install_manifest.txt
	@datadir=$$(grep -m1 '/share/ventiq/examples/' $(BUILD)/install_manifest.txt | sed 's|/share/ventiq/examples/.*|/share/ventiq|'); \
	if [ -n "$$datadir" ]; then \
	  rmdir -- "$(DESTDIR)$$datadir/examples" 2>/dev/null; rmdir -- "$(DESTDIR)$$datadir" 2>/dev/null; true; \
	fi
	@pkgdir=$$(grep -m1 '/ventiq/__init__.py$$' $(BUILD)/install_manifest.txt | sed 's|/__init__.py$$||'); \
	if [ -n "$$pkgdir" ]; then \
	  rm -rf -- "$(DESTDIR)$$pkgdir/__pycache__"; rmdir -- "$(DESTDIR)$$pkgdir" 2>/dev/null; true; \
	fi
