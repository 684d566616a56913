# Varnel Dialum — top-level commands. `make run` and `make test` install what is missing first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
WIN_BUILD  ?= build-windows
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

export QT_QPA_PLATFORM ?= offscreen

# The compiler cache keys on paths relative to the checkout, so that a fresh clone in another folder
# reuses what an earlier build of the same sources compiled.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= true

.PHONY: all deps configure build host-tools run test test-main test-asan test-fuzz windows test-windows \
        test-windows-window bench \
        fuzz package windows-package install clean format

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

configure: $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The native dialum-db and ctxf, with which the sanitizer and Windows trees pack the database that
# their programs carry (cmake/HostTools.cmake).
host-tools: configure
	cmake --build $(BUILD) -j $(JOBS) --target dialum-db ctxf

run: deps build
	@bash scripts/run.sh $(BUILD)

# The whole suite, headless (with the layering, format, benchmark and package checks), then the
# core and window tests again under AddressSanitizer and UBSan, then a short run of every fuzz
# target, then the Windows build's core and tool tests under Wine and its window on a virtual
# display, one after the other after a single build of the Windows tree.
test: deps
	@$(MAKE) --no-print-directory test-main
	@$(MAKE) --no-print-directory test-asan
	@$(MAKE) --no-print-directory test-fuzz
	@$(MAKE) --no-print-directory -j1 test-windows test-windows-window

test-main: build
	@bash scripts/with-runtime-dir.sh ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Each tree is configured once; after that its build checks its CMake files itself.
$(ASAN_BUILD)/build.ninja: | host-tools
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVD_SANITIZE=ON \
	      -DVD_BUILD_APP=ON -DVD_BUILD_BENCH=OFF -DVD_HOST_TOOLS_DIR=$(abspath $(BUILD))/bin \
	      $(CMAKE_ARGS)

# Qt keeps a few allocations for the life of the process; scripts/lsan-qt.supp names them.
test-asan: host-tools $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan-qt.supp:print_suppressions=0 \
	  bash scripts/with-runtime-dir.sh ctest --test-dir $(ASAN_BUILD) -L 'core|app' \
	  --output-on-failure -j $(JOBS)

# Every fuzz target, built with clang, for a fixed number of runs over its seeds and fresh inputs.
test-fuzz:
	@FUZZ_SMOKE=1 bash scripts/fuzz.sh $(FUZZ_BUILD)

# The core, the tools, the window and their tests for 64-bit Windows, statically linked (.exe files
# in $(WIN_BUILD)/bin). The native dialum-db and ctxf pack the database that the .exe files carry.
# The window needs a static Qt for Windows (scripts/qt-windows.sh); without one it is left out with
# a message, except in CI.
windows: deps host-tools
	@bash scripts/configure-windows.sh $(WIN_BUILD) $(abspath $(BUILD))/bin $(CMAKE_ARGS)
	cmake --build $(WIN_BUILD) -j $(JOBS)

# The Windows build's core and tool tests under Wine.
test-windows: windows
	@bash scripts/test-windows.sh $(WIN_BUILD) $(JOBS)

# The Windows window under Wine on a virtual display: the build's program in every look, then the
# installer's silent install, the installed program and the silent uninstall (pictures in
# $(WIN_BUILD)/window-test). Without a Qt for Windows it says so and what to run, except in CI.
test-windows-window: windows
	@bash scripts/test-windows-window.sh $(WIN_BUILD)

# The Windows installer (NSIS) and the portable .zip, from the Windows build's varnel-dialum.exe:
# $(WIN_BUILD)/VarnelDialum-<version>-setup.exe and -portable.zip.
windows-package: windows
	@bash scripts/windows-package.sh $(WIN_BUILD)

bench: deps build
	@bash scripts/bench.sh $(BUILD)

fuzz: deps
	@bash scripts/fuzz.sh $(FUZZ_BUILD)

package: deps build
	cd $(BUILD) && cpack -G DEB

install: build
	cmake --install $(BUILD)

# The same files that the format test checks.
format:
	@bash scripts/format-files.sh | xargs -r clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WIN_BUILD)
