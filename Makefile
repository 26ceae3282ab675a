# Thin wrapper over CMake; see README.md.
BUILD          ?= build
BENCH_BUILD    ?= build-bench
SANITIZE_BUILD ?= build-sanitize
TSAN_BUILD     ?= build-tsan
FUZZ_BUILD     ?= build-fuzz
FUZZ_SECONDS   ?= 60
JOBS           ?= $(shell nproc)

# Leaks are not failures here: Qt, fontconfig and libVLC keep what they made until exit.
# libVLC's adaptive-streaming plugin frees with free() what it made with new when a stream ends;
# that mismatch is the plugin's own and not ours to mend.
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:alloc_dealloc_mismatch=0 \
               UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The libraries around the project are not built with ThreadSanitizer; what they do among
# themselves is left out (scripts/tsan.supp).
TSAN_ENV = TSAN_OPTIONS=suppressions=$(CURDIR)/scripts/tsan.supp:second_deadlock_stack=1

.PHONY: deps configure build test sanitize tsan fuzz bench run clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DONDREL_BENCH=OFF >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@no_proxy=127.0.0.1,localhost NO_PROXY=127.0.0.1,localhost ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 300

# Every test again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DONDREL_BENCH=OFF -DONDREL_SANITIZE=address,undefined >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@no_proxy=127.0.0.1,localhost NO_PROXY=127.0.0.1,localhost $(SANITIZE_ENV) \
		ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) --timeout 900

# The engine tests again, built with ThreadSanitizer.
tsan: deps
	@cmake -S . -B $(TSAN_BUILD) -G Ninja -DONDREL_BENCH=OFF -DONDREL_SANITIZE=thread >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target test_engine test_app_engine
	@no_proxy=127.0.0.1,localhost NO_PROXY=127.0.0.1,localhost $(TSAN_ENV) \
		ctest --test-dir $(TSAN_BUILD) -L engine --output-on-failure -j $(JOBS) --timeout 900

# Every fuzz target with clang and libFuzzer, each for FUZZ_SECONDS from its seed corpus.
fuzz:
	@scripts/install-deps fuzz
	@CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -G Ninja -DONDREL_FUZZ=ON -DONDREL_TESTS=OFF \
		-DONDREL_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target ondrel_fuzz_targets
	@scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: deps
	@cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DONDREL_TESTS=OFF >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@scripts/run-benchmarks $(BENCH_BUILD)

run: build
	@scripts/run-demo $(BUILD)

clean:
	@rm -rf $(BUILD) $(BENCH_BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
