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

# Debian packages the build and the tests need (run as root on a fresh machine).
deps:
	apt-get update -qq
	DEBIAN_FRONTEND=noninteractive apt-get install -y -qq cmake g++ make \
	  libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev tmux

clean:
	rm -rf $(BUILD) build-asan
