# The two commands: `make play` (build and start the desktop game) and `make test` (set up, build,
# run every test). CI=1 turns warnings into errors.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD := build
WERROR := $(if $(CI),ON,OFF)
DEVICE ?= ipad

.PHONY: all setup configure build test test-asan play demo assets-sheet bench clean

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

clean:
	rm -rf $(BUILD) build-asan
