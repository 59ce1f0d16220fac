# Front end to the CMake build. `make` builds build/quelb, `make run` starts it, `make test`
# builds and runs every test, once as built and once under AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-asan/).
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)

.PHONY: all build asan-build run test unit-test asan-test bench fuzz clean format install uninstall package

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

# `make install` puts bin/quelb and share/man/man1/quelb.1 under $(DESTDIR)$(PREFIX) through
# CMake's install rules; `make uninstall` takes the same two files away again.
PREFIX ?= /usr/local

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	rm -f "$(DESTDIR)$(PREFIX)/bin/quelb" "$(DESTDIR)$(PREFIX)/share/man/man1/quelb.1"

# `make package`: the Debian package $(BUILD)/quelb_VERSION_ARCH.deb (CPack; needs dpkg-dev).
package: build
	cmake --build $(BUILD) --target package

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
