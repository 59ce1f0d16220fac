# Front end to the CMake build, each target a thin call of a preset of CMakePresets.json (the
# folders are the presets' own: build/, build-asan/, build-aarch64/, build-fuzz/, build-bench/).
# `make` builds build/quelb and nothing else, `make run` starts it, `make test` builds and runs
# every test, once as built and once under AddressSanitizer and UndefinedBehaviorSanitizer (in
# build-asan/), and ends with one verdict line for both.
BUILD := build
ASAN_BUILD := build-asan
AARCH64_BUILD := build-aarch64
BENCH_BUILD := build-bench
JOBS ?= $(shell nproc)
# The build folders' own makes say nothing about entering and leaving their directories.
MAKEFLAGS += --no-print-directory
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60
# QUELB_WERROR=ON (CI sets it): compiler warnings are errors. Taken at a folder's configure.
QUELB_WERROR ?=

.PHONY: all help build asan-build run test unit-test asan-test need-gtest bench fuzz clean format \
  install uninstall package

all: build

help:
	@echo "make            build the program, $(BUILD)/quelb (needs g++ 12 or later, CMake and make)"
	@echo "make run        build it and start it"
	@echo "make test       build and run every test, as built ($(BUILD)/) and under the sanitizers"
	@echo "                ($(ASAN_BUILD)/); needs GoogleTest and GMP; ends with one verdict line"
	@echo "make unit-test  the first of the two passes alone; make asan-test the second"
	@echo "make install    install bin/quelb, its manual page and the example under DESTDIR and"
	@echo "                PREFIX (PREFIX=$(PREFIX)); make uninstall removes what it installed"
	@echo "                (give it the same DESTDIR)"
	@echo "make package    the Debian package $(BUILD)/quelb_VERSION_ARCH.deb"
	@echo "make bench      speed and terminal traffic against baselines; fails on a missed target"
	@echo "make fuzz       the libFuzzer targets, FUZZ_SECONDS ($(FUZZ_SECONDS)) each"
	@echo "make aarch64    cross-build $(AARCH64_BUILD)/quelb for 64-bit ARM"
	@echo "make test-aarch64  its unit and pipe tests under qemu-aarch64, and its runs beside"
	@echo "                the native ones"
	@echo "make soak       the differential tests of the arithmetic against the x87 at 10^8 pairs"
	@echo "make format     clang-format every C++ file"
	@echo "make clean      remove every build folder"
	@echo "QUELB_WERROR=ON with any of them: compiler warnings are errors (as in CI)"

# A build folder is configured (cmake --preset) whenever it has no generated build system: a
# first configure that failed leaves a cache behind but no build system, and the next make tries
# again. It is configured again when QUELB_WERROR asks for what its cache does not hold. Only
# warnings and errors are shown. $(1): the folder, $(2): the preset.
werror_option = $(if $(QUELB_WERROR),-DQUELB_WERROR=$(QUELB_WERROR))
configure = { test -f $(1)/Makefile && { test -z "$(QUELB_WERROR)" || \
  grep -qx 'QUELB_WERROR:BOOL=$(QUELB_WERROR)' $(1)/CMakeCache.txt; }; } || \
  cmake --preset $(2) --log-level=WARNING $(werror_option) >/dev/null

build:
	@$(call configure,$(BUILD),default)
	@cmake --build --preset default -j $(JOBS)

asan-build:
	@$(call configure,$(ASAN_BUILD),asan)
	@cmake --build --preset asan -j $(JOBS)

run: build
	$(BUILD)/quelb

# The program builds without GoogleTest and GMP, its tests do not: make test says so before it builds
# anything. A configure that did not find it looks again, in case it has been installed since.
gtest_found = grep -q '^QUELB_UNIT_TESTS:INTERNAL=ON$$' $(BUILD)/CMakeCache.txt
need-gtest:
	@$(call configure,$(BUILD),default)
	@$(gtest_found) || cmake --preset default --log-level=WARNING >/dev/null
	@$(gtest_found) || { echo "make test needs GoogleTest, and GMP found through pkg-config. Install them with:" >&2; \
	  echo "  sudo apt-get install libgtest-dev libgmp-dev pkg-config" >&2; exit 1; }

# Both passes are built first (a build that fails stops here), then both are run, whatever the
# first one's outcome, and the verdict counts them together; its status is make test's.
test: need-gtest
	@$(MAKE) build asan-build
	@cmake --build --preset default --target test-programs -j $(JOBS)
	@cmake --build --preset asan --target test-programs -j $(JOBS)
	@status=0; $(MAKE) -k unit-test-run asan-test-run || status=1; \
	  tests/test_verdict.sh $(BUILD) $(ASAN_BUILD) && exit $$status

# Each pass prints its failures in full and a labelled summary; tests/run_pass.sh keeps the
# whole log in the build folder.
unit-test: need-gtest build
	@cmake --build --preset default --target test-programs -j $(JOBS)
	@$(MAKE) unit-test-run

asan-test: need-gtest asan-build
	@cmake --build --preset asan --target test-programs -j $(JOBS)
	@$(MAKE) asan-test-run

.PHONY: unit-test-run asan-test-run
unit-test-run:
	@tests/run_pass.sh $(BUILD) "as built" -j $(JOBS)

# Any sanitizer report fails the test that caused it; leaks are reported at each exit.
asan-test-run:
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	tests/run_pass.sh $(ASAN_BUILD) sanitizers -j $(JOBS)

# `make install` puts bin/quelb, share/man/man1/quelb.1 and share/doc/quelb/examples/ (profiles.csv
# and section.csv) under $(DESTDIR)$(PREFIX) through CMake's install rules, which list every file they wrote in
# $(BUILD)/install_manifest.txt, each under PREFIX (DESTDIR is not in it). `make uninstall`
# removes the files that list names under the same DESTDIR (those of the last install from
# $(BUILD)/, whatever its PREFIX), and the folders of the documentation once they are empty.
MANIFEST = $(BUILD)/install_manifest.txt

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	@test -f $(MANIFEST) || { echo "make uninstall: no $(MANIFEST): nothing was installed from $(BUILD)/" >&2; exit 1; }
	@while IFS= read -r listed || [ -n "$$listed" ]; do \
	  file="$(DESTDIR)$$listed"; echo "rm -f $$file"; rm -f -- "$$file" || exit 1; \
	  case $$file in */share/doc/quelb/examples/*) \
	    rmdir -- "$${file%/*}" "$${file%/examples/*}" 2>/dev/null || true;; esac; \
	done < $(MANIFEST)

# `make package`: the Debian package $(BUILD)/quelb_VERSION_ARCH.deb (CPack; needs dpkg-dev).
package: build
	cmake --build --preset default --target package

# Speed and terminal traffic against baselines run beside the program (not part of make test):
# whole piped runs, bytes per keystroke on a pseudo-terminal against readline, and the number
# services under Google Benchmark. In build-bench/; needs Google Benchmark (libbenchmark-dev) and
# python3. Exits non-zero when a target is missed.
bench:
	@$(call configure,$(BENCH_BUILD),bench)
	cmake --build --preset bench -j $(JOBS) --target quelb bench_baseline bench_runner quelb_microbench
	python3 bench/run_bench.py $(BENCH_BUILD)

# libFuzzer targets, built with clang in build-fuzz/ (the fuzz preset) and run FUZZ_SECONDS each
# (fuzz/run.sh).
fuzz:
	FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) QUELB_WERROR=$(QUELB_WERROR) fuzz/run.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) build-fuzz $(AARCH64_BUILD)

# 64-bit ARM: cross-built in build-aarch64/ with Debian's cross compiler and tested under
# qemu-aarch64 (cmake/aarch64-linux-gnu.cmake): the unit and pipe tests, then the same runs of
# the native and the ARM program compared byte for byte. make soak: the differential tests of
# the extended arithmetic against the x87 unit at full length (SOAK_PAIRS pairs over JOBS runs).
SOAK_PAIRS ?= 100000000
SOAK_POWER_CASES ?= 2000000

.PHONY: aarch64 test-aarch64 soak

aarch64:
	@$(call configure,$(AARCH64_BUILD),aarch64)
	@cmake --build --preset aarch64 -j $(JOBS)

test-aarch64: aarch64 build
	@cmake --build --preset aarch64 --target test-programs -j $(JOBS)
	@tests/run_pass.sh $(AARCH64_BUILD) "ARM under qemu" -j $(JOBS)
	python3 tests/aarch64/compare_runs.py $(BUILD)/quelb $(AARCH64_BUILD)/quelb

soak: build
	@cmake --build --preset default --target quelb_tests -j $(JOBS)
	python3 tests/soak.py $(BUILD)/tests/quelb_tests $(SOAK_PAIRS) $(SOAK_POWER_CASES) $(JOBS)
	QUELB_SIGNAL_RUNS=300 $(BUILD)/tests/quelb_vterm_tests --gtest_filter='SignalEnd.AtAnyMoment*'
