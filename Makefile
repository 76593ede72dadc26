# KARTO: build, test, run the demo, benchmarks and fuzzing.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# Extra cmake -D options; `make test` adds -DKARTO_WERROR=ON (kept in the cache
# for later builds of the same directory).
CMAKE_OPTIONS ?=

.PHONY: all setup configure build test release-check sanitize run bench fuzz clean

all: build

setup:
	@scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_OPTIONS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

test: CMAKE_OPTIONS += -DKARTO_WERROR=ON
test: build release-check
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS) --timeout 300

# The libraries once more as a Release build (-O3), warnings as errors: the
# optimiser finds warnings of its own. Only the libraries, so that it stays quick.
release-check: setup
	@cmake -S . -B $(BUILD)-release -DCMAKE_BUILD_TYPE=Release -DKARTO_WERROR=ON >/dev/null
	@cmake --build $(BUILD)-release -j$(JOBS) --target karto_libraries

# Only what the demo needs (the program, the renderer its printer line uses, the help
# file and the demo diskettes), not the test programs.
# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# in $(BUILD)-sanitize. Leaks inside system libraries that KARTO cannot free are
# suppressed by name in scripts/sanitizer-suppressions.txt.
sanitize: setup
	@cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=Debug -DKARTO_SANITIZE=ON -DKARTO_WERROR=ON >/dev/null
	@cmake --build $(BUILD)-sanitize -j$(JOBS)
	@cd $(BUILD)-sanitize && \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/sanitizer-suppressions.txt:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j$(JOBS) --timeout 600

run: configure
	@cmake --build $(BUILD) -j$(JOBS) --target demo
	@scripts/run-demo.sh $(BUILD)

bench: configure
	@cmake --build $(BUILD) -j$(JOBS) --target benchmarks
	@scripts/run-benchmarks.sh $(BUILD)

fuzz: setup
	@scripts/run-fuzzers.sh

clean:
	@rm -rf $(BUILD) $(BUILD)-release $(BUILD)-sanitize
