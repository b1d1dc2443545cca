# Thin front end over CMake. `make run` starts the calculator, `make windows`
# cross-builds the Windows program, `make package` makes the Debian package
# and the Windows zip archive of them, `make test` builds all of it and runs
# every test, the Windows ones under Wine.

BUILD_DIR := build
WINDOWS_DIR := $(BUILD_DIR)/windows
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
# those of the packages.
test: build windows-all package
	cd $(BUILD_DIR) && ctest --output-on-failure
	cd $(WINDOWS_DIR) && ctest --output-on-failure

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
