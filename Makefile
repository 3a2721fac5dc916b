# The two commands: `make play` (build and start the desktop game) and `make test` (set up, build,
# run every test). CI=1 turns warnings into errors.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD := build
WERROR := $(if $(CI),ON,OFF)
DEVICE ?= ipad

PREFIX ?= /usr/local

.PHONY: all setup configure build install package test test-asan test-arm play demo replay assets-sheet sound-report bench bench-desktop monkey monkey-asan fuzz clean web serve-web test-web bench-web

all: build

setup:
	@scripts/setup

$(BUILD)/CMakeCache.txt:
	cmake --preset default -DGLOW_WERROR=$(WERROR)

configure: setup
	cmake --preset default -DGLOW_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Installs the game under PREFIX (bin/glowparlour, share/glowparlour, the menu entry and icons).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, build/package/glowparlour_VERSION_ARCH.deb (`apt install ./build/package/...`).
package: build
	cd $(BUILD) && cpack -G DEB

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: setup
	cmake --preset asan
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# The cross check: arm64 (armhf too with ARMHF=1) built with Debian's cross compilers, its tests
# under qemu-user, and the demo and a monkey seed played on the emulated CPU and by a native clang
# build, compared pixel for pixel with the native build's (scripts/test-arm).
ARMHF ?= 0
test-arm: build
	@ARMHF=$(ARMHF) scripts/setup-arm
	JOBS=$(JOBS) NATIVE_BUILD=$(BUILD) GLOW_WERROR=$(WERROR) ARMHF=$(ARMHF) scripts/test-arm

# Builds only what it runs (the game and its assets), so a fresh clone opens its window sooner.
play: configure
	cmake --build $(BUILD) -j $(JOBS) --target glowparlour assets
	@scripts/play $(BUILD)/platform/glowparlour --device $(DEVICE)

demo: build
	@scripts/demo $(BUILD)

# Replays a recorded session headless with a shot at each checkpoint, into build/replay/.
replay: build
	@scripts/replay $(BUILD) "$(FILE)"

assets-sheet: build
	cmake --build $(BUILD) --target assets-sheet

# The sounds measured as players hear them (decoded lengths, loudness, true peak, bands, the loops'
# seams through the game's mixer, chromium's decoding), each beside its goal: PASS or MISS.
# SPECTROGRAMS=DIR also draws the water's and the music's spectrograms there.
sound-report: build
	@scripts/sound-report --build $(BUILD) $(if $(SPECTROGRAMS),--spectrograms $(SPECTROGRAMS))

bench: build
	@$(BUILD)/bench/screens_bench
	@$(BUILD)/bench/spa_bench
	@$(BUILD)/bench/snapshot_bench
	@$(BUILD)/bench/time_lapse_bench
	@if command -v Xvfb > /dev/null; then bench/desktop_window_bench --build $(BUILD); \
	else echo "desktop window bench skipped: Xvfb is not installed (scripts/setup installs it)"; fi

# The desktop window under Xvfb, about two minutes: idle CPU on the title at ipad and ipad-retina,
# scaled and not, and the frame rate and frame work times while the spa's tools, the title's pages
# and the make-up screen move (a table, PASS or MISS per figure; a MISS does not fail the command).
bench-desktop: build
	@bench/desktop_window_bench --build $(BUILD)

# The browser build (emscripten): the site in build-web/site; the wasm libraries are built once
# into build-web/deps. HOST=0.0.0.0 lets a phone on the same network play.
HOST ?= 127.0.0.1
PORT ?= 8080

web: setup
	@scripts/setup-web
	JOBS=$(JOBS) NATIVE_BUILD=$(BUILD) GLOW_WERROR=$(WERROR) scripts/build-web

serve-web: web
	@scripts/serve-web --host $(HOST) --port $(PORT)

test-web: setup
	JOBS=$(JOBS) NATIVE_BUILD=$(BUILD) GLOW_WERROR=$(WERROR) scripts/test-web

# First frame, compose and present times in chromium, and the download sizes.
bench-web: web
	@cd tests/web && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error
	NODE_PATH=/usr/share/nodejs node tests/web/web_bench.js

# Random play on the virtual clock, checked after every event (see --help): `make monkey` plays a
# million events on DEVICE; SEED picks the run and replays it.
MONKEY_EVENTS ?= 1000000
SEED ?= 1
monkey: build
	$(BUILD)/platform/glowparlour --monkey $(MONKEY_EVENTS) --seed $(SEED) --device $(DEVICE) \
	  --data-dir $(BUILD)/monkey-data

# The sanitizer build's executable on the four window shapes at once (CI): portrait and retina
# iPad, portrait and landscape tall phone. Each run's output stays in build-asan/monkey-WxH.log.
MONKEY_ASAN_EVENTS ?= 20000
MONKEY_SIZES := 768x1024 1536x2048 640x1136 1136x640
monkey-asan: setup
	cmake --preset asan
	cmake --build build-asan -j $(JOBS) --target glowparlour
	@pids=""; for size in $(MONKEY_SIZES); do \
	  rm -rf build-asan/monkey-data-$$size; \
	  build-asan/platform/glowparlour --monkey $(MONKEY_ASAN_EVENTS) --seed $(SEED) --window $$size \
	    --data-dir build-asan/monkey-data-$$size > build-asan/monkey-$$size.log 2>&1 & pids="$$pids $$!"; \
	done; failed=0; set -- $(MONKEY_SIZES); for pid in $$pids; do \
	  if wait $$pid; then echo "$$1: $$(tail -n 1 build-asan/monkey-$$1.log)"; \
	  else echo "monkey on $$1 failed:"; tail -n 40 build-asan/monkey-$$1.log; failed=1; fi; shift; \
	done; exit $$failed

# libFuzzer targets (fuzz/, built with clang into build-fuzz), all at once, each for FUZZ_SECONDS
# on its committed seed corpus; what they find new goes to build-fuzz/corpus/NAME, a crash to
# build-fuzz/crash-NAME-*. Each run's output stays in build-fuzz/fuzz-NAME.log.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := script_parser settings_reader particle_description picture_decoder snapshot_reader \
  window_state_reader app_options web_options dump_names
fuzz: setup
	@command -v clang++ > /dev/null || { echo "make fuzz needs clang++ (scripts/setup installs it)"; exit 1; }
	CC=clang CXX=clang++ cmake -S fuzz -B build-fuzz
	cmake --build build-fuzz -j $(JOBS)
	@pids=""; for t in $(FUZZ_TARGETS); do \
	  mkdir -p build-fuzz/corpus/$$t; rm -f build-fuzz/crash-$$t-*; \
	  build-fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
	    -artifact_prefix=build-fuzz/crash-$$t- build-fuzz/corpus/$$t fuzz/corpus/$$t \
	    > build-fuzz/fuzz-$$t.log 2>&1 & pids="$$pids $$!"; \
	done; failed=0; set -- $(FUZZ_TARGETS); for pid in $$pids; do \
	  if wait $$pid; then echo "fuzz $$1: $$(grep -h 'stat::number_of_executed_units' build-fuzz/fuzz-$$1.log)"; \
	  else echo "fuzz $$1 failed:"; tail -n 40 build-fuzz/fuzz-$$1.log; failed=1; fi; shift; \
	done; exit $$failed

clean:
	rm -rf $(BUILD) build-asan build-web build-fuzz
