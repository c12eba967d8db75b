# Thin wrapper around CMake. `make` builds build/ventiq, `make run` starts it,
# `make test` builds and runs every test.
BUILD    ?= build
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX   ?= /usr/local
CMAKE_FLAGS ?=

.PHONY: all run test bench test-asan clean deps

all: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

$(BUILD)/CMakeCache.txt:
	@command -v cmake >/dev/null || { echo "cmake is missing: run 'make deps' (as root) first"; exit 1; }
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

run: all
	./$(BUILD)/ventiq

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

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

# Debian packages the build and the tests need (run as root on a fresh machine).
deps:
	apt-get update -qq
	DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends cmake g++ make \
	  libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev tmux man-db groff-base gnumeric libcli11-dev

clean:
	rm -rf $(BUILD) build-asan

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
