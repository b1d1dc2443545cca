# Thin front end over CMake. `make run` starts the calculator, `make windows`
# cross-builds the Windows program, `make package` makes the Debian package
# and the Windows zip archive of them, `make test` builds all of it and runs
# every test, the Windows ones under Wine, and the Linux ones once more in a
# build with sanitizers.

BUILD_DIR := build
WINDOWS_DIR := $(BUILD_DIR)/windows
SANITIZE_DIR := $(BUILD_DIR)/sanitize
MEMCHECK_DIR := $(BUILD_DIR)/memcheck
FUZZ_DIR := $(BUILD_DIR)/fuzz
FUZZ_SECONDS ?= 60
GENERATOR := $(if $(shell command -v ninja 2>/dev/null),Ninja,Unix Makefiles)

.PHONY: all build run windows windows-all package test warnings bench clean

# One step at a time: each drives a parallel build of its own, and two of
# them must not build in the same folder at once.
.NOTPARALLEL:

all: build

# Each build folder is configured anew when this file changes, so that the
# settings below always hold; the stamp records when that was.
$(BUILD_DIR)/configured.stamp: Makefile
	cmake -S . -B $(BUILD_DIR) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release -DVEXLAR_WARNINGS_AS_ERRORS=ON \
	    -DVEXLAR_WINDOWS_BUILD_DIR="$(CURDIR)/$(WINDOWS_DIR)" -DVEXLAR_PACKAGE_DIR="$(CURDIR)/$(BUILD_DIR)"
	touch $@

$(WINDOWS_DIR)/configured.stamp: Makefile
	cmake -S . -B $(WINDOWS_DIR) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release -DVEXLAR_WARNINGS_AS_ERRORS=ON \
	    -DCMAKE_TOOLCHAIN_FILE="$(CURDIR)/cmake/mingw-w64-x86_64.cmake" -DVEXLAR_PACKAGE_DIR="$(CURDIR)/$(BUILD_DIR)"
	touch $@

build: $(BUILD_DIR)/configured.stamp
	cmake --build $(BUILD_DIR)

run: build
	@./$(BUILD_DIR)/vexlar-calc

# The Windows program alone: build/windows/vexlar-calc.exe.
windows: $(WINDOWS_DIR)/configured.stamp
	cmake --build $(WINDOWS_DIR) --target vexlar-calc

# The Windows program and the Windows test programs.
windows-all: $(WINDOWS_DIR)/configured.stamp
	cmake --build $(WINDOWS_DIR)

# build/vexlar-calc_<version>_<arch>.deb from the Linux build and
# build/vexlar-calc-<version>-win64.zip from the Windows one, with CPack.
package: build windows
	cmake --build $(WINDOWS_DIR) --target vexlar_package_files
	cpack --config $(BUILD_DIR)/CPackConfig.cmake
	cpack --config $(WINDOWS_DIR)/CPackConfig.cmake

# The Linux tests include those that run the Windows program under Wine and
# those of the packages; the sanitizer build runs the Linux tests once more.
test: build windows-all package sanitize
	cd $(BUILD_DIR) && ctest --output-on-failure
	cd $(WINDOWS_DIR) && ctest --output-on-failure
	cd $(SANITIZE_DIR) && ctest --output-on-failure --label-exclude package

# The product and its tests built with clang++ as well, any warning an error
# (the other builds use g++ that way).
warnings:
	cmake -S . -B $(BUILD_DIR)/clang -G "$(GENERATOR)" -DCMAKE_CXX_COMPILER=clang++ \
	    -DCMAKE_BUILD_TYPE=Release -DVEXLAR_WARNINGS_AS_ERRORS=ON
	cmake --build $(BUILD_DIR)/clang

# Start-up, reading and memory figures of the release program, each beside a
# reference program measured in the same run (see bench/run.sh).
bench: build
	bench/run.sh $(BUILD_DIR)/vexlar-calc

clean:
	rm -rf $(BUILD_DIR)

.PHONY: sanitize memcheck fuzz

# The product and the Linux tests with AddressSanitizer and
# UndefinedBehaviorSanitizer; `make test` runs these tests too, all but those
# of the packages, which are made from the release build. Sanitizers need a
# dynamically linked program.
$(SANITIZE_DIR)/configured.stamp: Makefile
	cmake -S . -B $(SANITIZE_DIR) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DVEXLAR_WARNINGS_AS_ERRORS=ON -DVEXLAR_SANITIZE=ON -DVEXLAR_STATIC_LINK=OFF
	touch $@

sanitize: $(SANITIZE_DIR)/configured.stamp
	cmake --build $(SANITIZE_DIR)

# The tests that start the program, with the program under valgrind: any
# leak or read of uninitialised memory fails them. valgrind sees the heap
# only in a dynamically linked program.
$(MEMCHECK_DIR)/configured.stamp: Makefile
	cmake -S . -B $(MEMCHECK_DIR) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DVEXLAR_WARNINGS_AS_ERRORS=ON -DVEXLAR_MEMCHECK=ON -DVEXLAR_STATIC_LINK=OFF
	touch $@

memcheck: $(MEMCHECK_DIR)/configured.stamp
	cmake --build $(MEMCHECK_DIR) --target vexlar_program_tests
	cd $(MEMCHECK_DIR) && ctest --output-on-failure -L memcheck

# The libFuzzer targets, built with clang++, each run for FUZZ_SECONDS
# seconds from the seed corpus in tests/fuzz/corpus; any crash, failed
# property or sanitizer report fails this, and leaves the input that did it in
# build/fuzz/artifacts. What the fuzzer finds worth keeping goes to
# build/fuzz/corpus.
FUZZ_TARGETS := dialogue_fuzz entry_readers_fuzz

$(FUZZ_DIR)/configured.stamp: Makefile
	cmake -S . -B $(FUZZ_DIR) -G "$(GENERATOR)" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DVEXLAR_WARNINGS_AS_ERRORS=ON -DVEXLAR_FUZZ=ON -DVEXLAR_BUILD_TESTS=OFF -DVEXLAR_STATIC_LINK=OFF
	touch $@

fuzz: $(FUZZ_DIR)/configured.stamp
	cmake --build $(FUZZ_DIR) --target $(FUZZ_TARGETS)
	mkdir -p $(FUZZ_DIR)/artifacts
	set -e; for target in $(FUZZ_TARGETS); do \
	    mkdir -p $(FUZZ_DIR)/corpus/$$target; \
	    $(FUZZ_DIR)/tests/fuzz/$$target -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
	        -artifact_prefix=$(FUZZ_DIR)/artifacts/$$target- $(FUZZ_DIR)/corpus/$$target tests/fuzz/corpus; \
	done
