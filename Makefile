# Front end to the CMake build. `make` builds build/quelb, `make run` starts it, `make test`
# builds and runs every test, once as built and once under AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-asan/).
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
# The build folders' own makes say nothing about entering and leaving their directories.
MAKEFLAGS += --no-print-directory
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60

.PHONY: all help build asan-build run test unit-test asan-test need-gtest bench fuzz clean format \
  install uninstall package

all: build

help:
	@echo "make            build the program, $(BUILD)/quelb"
	@echo "make run        build it and start it"
	@echo "make test       build and run every test, as built ($(BUILD)/) and under the sanitizers"
	@echo "                ($(ASAN_BUILD)/); needs GoogleTest and GMP"
	@echo "make unit-test  the first of the two passes alone; make asan-test the second"
	@echo "make install    install bin/quelb and its manual page under DESTDIR and PREFIX"
	@echo "                (PREFIX=$(PREFIX)); make uninstall removes them"
	@echo "make package    the Debian package $(BUILD)/quelb_VERSION_ARCH.deb"
	@echo "make bench      speed and terminal traffic against baselines; fails on a missed target"
	@echo "make fuzz       the libFuzzer targets, FUZZ_SECONDS ($(FUZZ_SECONDS)) each"
	@echo "make aarch64    cross-build $(AARCH64_BUILD)/quelb for 64-bit ARM"
	@echo "make test-aarch64  its unit and pipe tests under qemu-aarch64, and its runs beside"
	@echo "                the native ones"
	@echo "make soak       the differential tests of the arithmetic against the x87 at 10^8 pairs"
	@echo "make format     clang-format every C++ file"
	@echo "make clean      remove every build folder"

# A build folder is configured whenever it has no generated build system: a first configure
# that failed leaves a cache behind but no build system, and the next make tries again.
# $(1): the folder, $(2): the options of its first configure.
configure = test -f $(1)/Makefile || test -f $(1)/build.ninja || cmake -S . -B $(1) $(2)

build:
	@$(call configure,$(BUILD),)
	cmake --build $(BUILD) -j $(JOBS)

asan-build:
	@$(call configure,$(ASAN_BUILD),-DQUELB_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

run: build
	$(BUILD)/quelb

# The program builds without GoogleTest and GMP, its tests do not: make test says so before it builds
# anything. A configure that did not find it looks again, in case it has been installed since.
gtest_found = grep -q '^QUELB_UNIT_TESTS:INTERNAL=ON$$' $(BUILD)/CMakeCache.txt
need-gtest:
	@$(call configure,$(BUILD),)
	@$(gtest_found) || cmake -S . -B $(BUILD) >/dev/null
	@$(gtest_found) || { echo "make test needs GoogleTest and GMP. Install them with:" >&2; \
	  echo "  sudo apt-get install libgtest-dev libgmp-dev" >&2; exit 1; }

test: need-gtest unit-test asan-test

# Each pass prints its failures in full and a labelled summary; tests/run_pass.sh keeps the
# whole log in the build folder.
unit-test: need-gtest build
	tests/run_pass.sh $(BUILD) "as built" -j $(JOBS)

# Any sanitizer report fails the test that caused it; leaks are reported at each exit.
asan-test: need-gtest asan-build
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	tests/run_pass.sh $(ASAN_BUILD) sanitizers -j $(JOBS)

# `make install` puts bin/quelb and share/man/man1/quelb.1 under $(DESTDIR)$(PREFIX) through
# CMake's install rules; `make uninstall` takes the same two files away again.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	rm -f "$(DESTDIR)$(PREFIX)/bin/quelb" "$(DESTDIR)$(PREFIX)/share/man/man1/quelb.1" \
	  "$(DESTDIR)$(PREFIX)/share/doc/quelb/examples/profiles.csv"

# `make package`: the Debian package $(BUILD)/quelb_VERSION_ARCH.deb (CPack; needs dpkg-dev).
package: build
	cmake --build $(BUILD) --target package

# Speed and terminal traffic against baselines run beside the program (not part of make test):
# whole piped runs, bytes per keystroke on a pseudo-terminal against readline, and the number
# services under Google Benchmark. In build-bench/; needs Google Benchmark (libbenchmark-dev) and
# python3. Exits non-zero when a target is missed.
BENCH_BUILD ?= build-bench

bench:
	cmake -S . -B $(BENCH_BUILD) -DQUELB_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target quelb bench_baseline bench_runner quelb_microbench
	python3 bench/run_bench.py $(BENCH_BUILD)

# libFuzzer targets, built with clang in build-fuzz/ and run FUZZ_SECONDS each (fuzz/run.sh).
fuzz:
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) build-fuzz $(AARCH64_BUILD)

# 64-bit ARM: cross-built in build-aarch64/ with Debian's cross compiler and tested under
# qemu-aarch64 (cmake/aarch64-linux-gnu.cmake): the unit and pipe tests, then the same runs of
# the native and the ARM program compared byte for byte. make soak: the differential tests of
# the extended arithmetic against the x87 unit at full length (SOAK_PAIRS pairs over JOBS runs).
AARCH64_BUILD ?= build-aarch64
SOAK_PAIRS ?= 100000000
SOAK_POWER_CASES ?= 2000000

.PHONY: aarch64 test-aarch64 soak

aarch64:
	@$(call configure,$(AARCH64_BUILD),-DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake)
	cmake --build $(AARCH64_BUILD) -j $(JOBS)

test-aarch64: aarch64 build
	tests/run_pass.sh $(AARCH64_BUILD) "ARM under qemu" -j $(JOBS)
	python3 tests/aarch64/compare_runs.py $(BUILD)/quelb $(AARCH64_BUILD)/quelb

soak: build
	python3 tests/soak.py $(BUILD)/tests/quelb_tests $(SOAK_PAIRS) $(SOAK_POWER_CASES) $(JOBS)
