# Front door: every target installs what is missing, configures and builds first.
BUILD ?= build
JOBS ?= 2
CMAKE_FLAGS ?=
# Where `make install` puts the suite; DESTDIR, when set, is prepended (staging).
PREFIX ?= /usr/local

.PHONY: all setup configure build test test-sanitize run bench fuzz fuzz-corpus install package clean

all: build

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

# Programs, thumbnailer, desktop entry, file type, icons, metadata, manual pages.
install: build
	@DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the suite (installs into /usr), written into $(BUILD)/.
package: build
	@cd $(BUILD) && cpack -G DEB

run: build
	$(BUILD)/bin/kelvane $(BUILD)/examples/sample-game.ruv

# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: setup
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKELVANE_SANITIZE=address,undefined >/dev/null
	@cmake --build build-asan -j$(JOBS)
	@cd build-asan && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j$(JOBS)

bench: setup
	@KELVANE_SETUP_EXTRA="libbenchmark-dev" scripts/setup
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKELVANE_BENCH=ON -DKELVANE_TESTS=OFF >/dev/null
	@cmake --build build-bench -j$(JOBS)
	build-bench/bench/suite_bench

fuzz:
	@scripts/fuzz

# Runs every fuzz target, then merges what it found into fuzz/corpus, minimised.
fuzz-corpus:
	@scripts/fuzz corpus

clean:
	rm -rf $(BUILD)
