# KARTO: build, test, run the demo, benchmarks and fuzzing.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all setup configure build test run bench fuzz clean

all: build

setup:
	@scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS) --timeout 300

run: build
	@scripts/run-demo.sh $(BUILD)

bench: configure
	@cmake --build $(BUILD) -j$(JOBS) --target benchmarks
	@scripts/run-benchmarks.sh $(BUILD)

fuzz: setup
	@scripts/run-fuzzers.sh

clean:
	@rm -rf $(BUILD)
