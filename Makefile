# The two commands that matter: `make run` and `make test`. Both install what they need first.
JOBS ?= $(shell nproc)

.PHONY: run test bench screenshots deps build build-test format

deps:
	bash scripts/install-deps.sh

build: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
	cmake --build build/release -j $(JOBS)

build-test: deps
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREELWISE_TEST_BUILD=ON
	cmake --build build/test -j $(JOBS)

run: build
	bash scripts/run.sh build/release/src/shell/reelwise

test: build-test
	bash scripts/test.sh

bench: build-test
	bash scripts/bench.sh

screenshots: build-test
	bash scripts/screenshots.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')
