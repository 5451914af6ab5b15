# make run: install what is missing, build, start the app. make test: the same, then every suite.
BUILD := build
JOBS := $(shell nproc)

.PHONY: setup ui build test run screens bench bench-ui bench-http bench-typing fuzz install clean

setup:
	scripts/setup

ui: setup
	cd ui && npm run build

build: ui
	cmake -S . -B $(BUILD) -G Ninja
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd ui && npx vitest run
	cd ui && npm run test:e2e
	scripts/fuzz-smoke
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	@if [ -x $(BUILD)/tolvane-api ]; then exec $(BUILD)/tolvane-api; \
	else echo "The desktop application is not part of this build yet; the libraries and tests are."; fi

# Every screen of the layout sweep photographed in the real window (the probe build under a
# private X server), at each window size in both looks: PNGs in $(BUILD)/screens/ to look at.
screens: ui
	cmake -S . -B $(BUILD) -G Ninja
	cmake --build $(BUILD) -j $(JOBS) --target tolvane-api-probe
	rm -rf $(BUILD)/screens
	cd ui && TOLVANE_PROBE=$(abspath $(BUILD))/tests/smoke/tolvane-api-probe \
		TOLVANE_SCREENS_DIR=$(abspath $(BUILD))/screens npm run screens

bench: build
	$(BUILD)/bench/json_bench
	$(BUILD)/bench/url_bench
	$(BUILD)/bench/engine_bench
	$(BUILD)/bench/storage/storage_bench
	$(BUILD)/bench/history/history_bench
	bench/headless/line_memory.sh $(BUILD)/tolvane-http
	bench/shell/footprint.sh $(BUILD)/tests/smoke/tolvane-api-probe

bench-ui: ui
	cd ui && npm run bench

bench-http: build
	bench/http/run.sh $(BUILD)/tolvane-http

# Milliseconds a key costs in each kind of text field of the real window (the probe build under a
# private X server, keys sent by xdotool), with one request and with 200: a table, also written to
# $(BUILD)/typing.txt.
bench-typing: ui
	cmake -S . -B $(BUILD) -G Ninja
	cmake --build $(BUILD) -j $(JOBS) --target tolvane-api-probe
	cd ui && TOLVANE_PROBE=$(abspath $(BUILD))/tests/smoke/tolvane-api-probe \
		TOLVANE_TYPING_OUT=$(abspath $(BUILD))/typing.txt npm run typing

fuzz: setup
	FUZZ_SECONDS=300 scripts/fuzz-smoke

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) build-fuzz ui/dist
