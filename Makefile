# Thin wrapper over CMake; see README.md.
BUILD       ?= build
BENCH_BUILD ?= build-bench
JOBS        ?= $(shell nproc)

.PHONY: deps configure build test bench run clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DONDREL_BENCH=OFF >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@no_proxy=127.0.0.1,localhost NO_PROXY=127.0.0.1,localhost ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 300

bench: deps
	@cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DONDREL_TESTS=OFF >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@scripts/run-benchmarks $(BENCH_BUILD)

run: build
	@scripts/run-demo $(BUILD)

clean:
	@rm -rf $(BUILD) $(BENCH_BUILD)
