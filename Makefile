# The two commands of the README: `make run` and `make test`.
BUILD ?= build
SANITIZE ?=
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The program's own flags for `make run`, e.g. ARGS="--scale 2".
ARGS ?=

.PHONY: all setup configure build test run bench fuzz clean

all: build

setup:
	@bash scripts/setup

configure: setup
	cmake -S . -B $(BUILD) -G Ninja -DSHEBAO_SANITIZE=$(SANITIZE) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# ThreadSanitizer's runtime of GCC 12 cannot start where the kernel spreads
# mappings over more random bits than it knows (vm.mmap_rnd_bits above 28 on
# newer kernels): tests built with it run with address-space randomisation off.
TEST_LAUNCHER := $(if $(findstring thread,$(SANITIZE)),setarch $(shell uname -m) -R)

test: build
	cd $(BUILD) && $(TEST_LAUNCHER) ctest --output-on-failure -j $(JOBS)

run: build
	bash scripts/run $(BUILD) $(ARGS)

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	bash scripts/bench $(BUILD)

# The fuzz targets, built with clang in their own tree and run for
# FUZZ_SECONDS each on the seeds in fuzz/corpus.
FUZZ_SECONDS ?= 30
fuzz: setup
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DSHEBAO_FUZZ=ON -DSHEBAO_SANITIZE=address,undefined $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	bash scripts/fuzz build-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build build-*
