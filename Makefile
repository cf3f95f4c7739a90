# The front door. `make run` builds and runs the program; `make test` builds
# and runs every test. Each target installs the Debian packages it needs.
JOBS ?= $(shell nproc)
DEPS := scripts/install-deps.sh

.PHONY: all build run test test-host test-sanitize test-windows windows dist fuzz bench clean

all: build

build:
	@$(DEPS) host
	@cmake --preset host >/dev/null
	@cmake --build build -j $(JOBS)

run: build
	@$(DEPS) run
	@scripts/run.sh build/bin/Pellorn

test: test-host

test-host:
	@$(DEPS) host test fuzz
	@cmake --preset host >/dev/null
	@cmake --build build -j $(JOBS)
	@cd build && ctest --output-on-failure -j $(JOBS)

test-sanitize:
	@$(DEPS) host test
	@cmake --preset sanitize >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	@cd build-sanitize && ctest --output-on-failure -j $(JOBS)

windows:
	@$(DEPS) windows
	@cmake --preset windows >/dev/null
	@cmake --build build-windows -j $(JOBS)

test-windows: windows
	@scripts/check-windows-exe.sh build-windows/bin/Pellorn.exe

dist: windows
	@cd build-windows && cpack -G ZIP

fuzz:
	@$(DEPS) host fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@build-fuzz/fuzz/hive_fuzz -max_total_time=$${FUZZ_SECONDS:-120} -print_final_stats=1 fuzz/corpus

bench: build
	@$(DEPS) test
	@build/bench/first_paint

clean:
	rm -rf build build-sanitize build-fuzz build-windows
