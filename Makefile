# Entry points: `make demo` and `make test` install whatever is missing, build and run.
BUILD_DIR ?= build
CMAKE_FLAGS ?=

.PHONY: all deps configure build test demo bench check check-roundtrip check-kill check-mutation clean

all: build

deps:
	bash scripts/install-deps.sh

$(BUILD_DIR)/build.ninja: | deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake $(CMAKE_FLAGS)

configure: $(BUILD_DIR)/build.ninja

build: deps configure
	cmake --build $(BUILD_DIR)

test: build
	BUILD_DIR=$(abspath $(BUILD_DIR)) bash scripts/run-tests.sh

demo: build
	BUILD_DIR=$(abspath $(BUILD_DIR)) bash scripts/run-demo.sh

# The proof runs, each on a Wine prefix of its own (scripts/run-*.sh).
check: check-roundtrip check-kill check-mutation

check-roundtrip: build
	BUILD_DIR=$(abspath $(BUILD_DIR)) bash scripts/run-roundtrip.sh

# Each kind's install killed at a spread of points, then uninstalled: the machine as before.
check-kill: build
	BUILD_DIR=$(abspath $(BUILD_DIR)) bash scripts/run-killtest.sh

# Some 300 variants of the demo medium's inputs run through setup.exe (MUTATION_SEED picks the variants).
check-mutation: build
	BUILD_DIR=$(abspath $(BUILD_DIR)) bash scripts/run-mutation.sh

bench: build
	BUILD_DIR=$(abspath $(BUILD_DIR)) bash scripts/bench-startup.sh
	BUILD_DIR=$(abspath $(BUILD_DIR)) bash scripts/bench-unzip.sh
	BUILD_DIR=$(abspath $(BUILD_DIR)) bash scripts/bench-log.sh
	BUILD_DIR=$(abspath $(BUILD_DIR)) bash scripts/bench-install.sh

clean:
	rm -rf $(BUILD_DIR)
