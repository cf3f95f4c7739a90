# The front door. `make run` builds and runs the program; `make test` builds
# and runs every test. Each target installs the Debian packages it needs.
JOBS ?= $(shell nproc)
DEPS := scripts/install-deps.sh
VERSION := $(shell sed -n 's/^\#define PELLORN_VERSION_TEXT "\(.*\)"/\1/p' app/version.h)
ARCHIVE := build-windows/Pellorn-$(VERSION)-win32.zip
# The builds' own makes say nothing about entering and leaving folders.
MAKEFLAGS += --no-print-directory

.PHONY: all build run test test-host test-sanitize test-fuzz test-windows windows dist fuzz bench clean

all: build

# The host build compiles its tests and benchmark too, so it needs their packages.
build:
	@$(DEPS) host test
	@cmake --preset host >/dev/null
	@cmake --build build -j $(JOBS)

# The program alone, in a build of its own: no test, no benchmark and none
# of their packages. The build says nothing unless it fails.
run:
	@$(DEPS) host run
	@echo "Building Pellorn..."
	@mkdir -p build-run
	@cmake --preset run >build-run/build.log 2>&1 && cmake --build build-run -j $(JOBS) --target Pellorn >>build-run/build.log 2>&1 \
	  || { cat build-run/build.log; exit 1; }
	@scripts/run.sh build-run/bin/Pellorn

test: test-host test-sanitize test-fuzz test-windows

test-host:
	@$(DEPS) host test
	@cmake --preset host >/dev/null
	@cmake --build build -j $(JOBS)
	@cd build && ctest --output-on-failure -j $(JOBS)

test-sanitize:
	@$(DEPS) host test
	@cmake --preset sanitize >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	@cd build-sanitize && ctest --output-on-failure -j $(JOBS)

# The fuzz target over its corpus, then a short run on a scratch copy.
test-fuzz:
	@$(DEPS) host fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target hive_fuzz
	@build-fuzz/bin/hive_fuzz -runs=0 fuzz/corpus
	@rm -rf build-fuzz/scratch && mkdir -p build-fuzz/scratch && cp fuzz/corpus/* build-fuzz/scratch/
	@build-fuzz/bin/hive_fuzz -max_total_time=10 -print_final_stats=1 build-fuzz/scratch 2>&1 | grep -E "^(Done|stat::number_of_executed_units)"

windows:
	@$(DEPS) windows
	@cmake --preset windows >/dev/null
	@cmake --build build-windows -j $(JOBS)

# The checks on the executable and the archive, then two more release builds
# in scratch folders, compared byte for byte.
test-windows: dist
	@scripts/check-windows-exe.sh build-windows/bin/Pellorn.exe $(ARCHIVE)
	@scripts/check-reproducible.sh $(notdir $(ARCHIVE))

# The archive people download: Pellorn-1.00/ with Pellorn.exe and LISEZMOI.txt.
dist: windows
	@/usr/bin/python3 scripts/make-dist.py build-windows/bin/Pellorn.exe resources/LISEZMOI.txt $(ARCHIVE)

fuzz:
	@$(DEPS) host fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@mkdir -p build-fuzz/corpus && cp -n fuzz/corpus/* build-fuzz/corpus/
	@build-fuzz/bin/hive_fuzz -max_total_time=$${FUZZ_SECONDS:-120} -print_final_stats=1 build-fuzz/corpus

# Figures only: the build's progress and the programs' own messages stay out.
bench:
	@$(DEPS) host test
	@cmake --preset host >/dev/null
	@cmake --build build -j $(JOBS) --target first_paint >/dev/null
	@build/bin/first_paint

clean:
	rm -rf build build-run build-sanitize build-fuzz build-windows
