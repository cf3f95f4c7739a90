# The front door. `make run` builds and runs the program; `make test` builds
# and runs every test. Each target installs the Debian packages it needs;
# CMakePresets.json says how each build is configured, built and tested.
JOBS ?= $(shell nproc)
DEPS := scripts/install-deps.sh
export CMAKE_BUILD_PARALLEL_LEVEL := $(JOBS)
export CTEST_PARALLEL_LEVEL := $(JOBS)
# The builds' own makes say nothing about entering and leaving folders.
MAKEFLAGS += --no-print-directory

.PHONY: all build run test test-host test-configured test-sanitize test-fuzz test-windows windows dist fuzz bench bench-hive clean

all: build

build:
	@$(DEPS) host test && cmake --preset host >/dev/null && cmake --build --preset host

# The program alone, in a build of its own: no test, no benchmark and none
# of their packages. The build says nothing unless it fails.
run:
	@$(DEPS) host run && echo "Building Pellorn..." && mkdir -p build-run && \
	  { cmake --preset run && cmake --build --preset run; } >build-run/build.log 2>&1 || { cat build-run/build.log; exit 1; }
	@scripts/run.sh build-run/bin/Pellorn

test: test-host test-configured test-sanitize test-fuzz test-windows

test-host:
	@$(DEPS) host test && cmake --workflow --preset host

# The unit tests and the window tests that show the address and the title,
# in a build with a distributor's address and a long title.
test-configured:
	@$(DEPS) host test && cmake --workflow --preset configured

test-sanitize:
	@$(DEPS) host test && cmake --workflow --preset sanitize

# The fuzz target over its corpus, then a ten-second run on a scratch copy.
test-fuzz:
	@$(DEPS) host fuzz && cmake --workflow --preset fuzz

# The build, the archive, the checks on both, and two more release builds in
# scratch folders compared byte for byte.
test-windows:
	@$(DEPS) windows && cmake --workflow --preset windows

# build-windows/bin/Pellorn.exe and the archive people download.
windows dist:
	@$(DEPS) windows && cmake --preset windows >/dev/null && cmake --build --preset windows

fuzz:
	@$(DEPS) host fuzz && cmake --preset fuzz >/dev/null && cmake --build --preset fuzz
	@mkdir -p build-fuzz/corpus && cp -n fuzz/corpus/* build-fuzz/corpus/ && build-fuzz/bin/hive_fuzz -max_total_time=$${FUZZ_SECONDS:-120} -print_final_stats=1 build-fuzz/corpus

# Figures only: the build's progress and the programs' own messages stay out.
bench:
	@$(DEPS) host test && cmake --preset host >/dev/null && cmake --build --preset bench >/dev/null && build/bin/first_paint

# The hive's load: time and peak memory against the file's size and a floor,
# for files of HIVE_MIB MiB (64 by default).
bench-hive:
	@$(DEPS) host test && cmake --preset host >/dev/null && cmake --build --preset bench-hive >/dev/null && build/bin/hive_load $${HIVE_MIB:-64}

clean:
	rm -rf build build-run build-configured build-sanitize build-fuzz build-windows
