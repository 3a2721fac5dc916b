# The two commands: `make play` (build and start the desktop game) and `make test` (set up, build,
# run every test). CI=1 turns warnings into errors.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD := build
WERROR := $(if $(CI),ON,OFF)
DEVICE ?= ipad

.PHONY: all setup configure build test test-asan play demo assets-sheet bench clean web serve-web test-web bench-web

all: build

setup:
	@scripts/setup

$(BUILD)/CMakeCache.txt:
	cmake --preset default -DGLOW_WERROR=$(WERROR)

configure: setup
	cmake --preset default -DGLOW_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: setup
	cmake --preset asan
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

play: build
	@scripts/play $(BUILD)/platform/glowparlour --device $(DEVICE)

demo: build
	@scripts/demo $(BUILD)

assets-sheet: build
	cmake --build $(BUILD) --target assets-sheet

bench: build
	@$(BUILD)/bench/screens_bench
	@$(BUILD)/bench/spa_bench
	@$(BUILD)/bench/snapshot_bench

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
	node tests/web/browser_test.js --figures

clean:
	rm -rf $(BUILD) build-asan build-web
