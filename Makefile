# Front end to the CMake build. `make` builds build/quelb, `make run` starts it, `make test`
# builds and runs every test, once as built and once under AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-asan/).
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)

.PHONY: all build asan-build run test unit-test asan-test bench fuzz clean format

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD)

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) -DQUELB_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

asan-build: $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)

run: build
	./$(BUILD)/quelb

test: unit-test asan-test

unit-test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Any sanitizer report fails the test that caused it; leaks are reported at each exit.
asan-test: asan-build
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# Speed and terminal traffic against baselines run beside the program (not part of make test):
# whole piped runs, bytes per keystroke on a pseudo-terminal against readline, and the number
# services under Google Benchmark. In build-bench/.
BENCH_BUILD ?= build-bench

bench:
	cmake -S . -B $(BENCH_BUILD) -DQUELB_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target quelb bench_baseline bench_runner quelb_microbench
	python3 bench/run_bench.py $(BENCH_BUILD)

# libFuzzer targets, built with clang in build-fuzz/ and run FUZZ_SECONDS each (fuzz/run.sh).
FUZZ_SECONDS ?= 60
fuzz:
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-bench build-fuzz

# 64-bit ARM: cross-built in build-aarch64/ with Debian's cross compiler and tested under
# qemu-aarch64 (cmake/aarch64-linux-gnu.cmake): the unit and pipe tests, then the same runs of
# the native and the ARM program compared byte for byte. make soak: the differential tests of
# the extended arithmetic against the x87 unit at full length (SOAK_PAIRS pairs over JOBS runs).
AARCH64_BUILD ?= build-aarch64
SOAK_PAIRS ?= 100000000
SOAK_POWER_CASES ?= 2000000

.PHONY: aarch64 test-aarch64 soak

$(AARCH64_BUILD)/CMakeCache.txt:
	cmake -S . -B $(AARCH64_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake

aarch64: $(AARCH64_BUILD)/CMakeCache.txt
	cmake --build $(AARCH64_BUILD) -j $(JOBS)

test-aarch64: aarch64 build
	ctest --test-dir $(AARCH64_BUILD) --output-on-failure -j $(JOBS)
	python3 tests/aarch64/compare_runs.py $(BUILD)/quelb $(AARCH64_BUILD)/quelb

soak: build
	python3 tests/soak.py $(BUILD)/tests/quelb_tests $(SOAK_PAIRS) $(SOAK_POWER_CASES) $(JOBS)
