# The two commands that matter: `make run` and `make test`. Both install what they need first.
JOBS ?= $(shell nproc)
# When this make started, so that make test can tell how long its build took.
STARTED := $(shell date +%s)

.PHONY: run test test-windows bench fuzz screenshots deps build build-test build-fuzz format

# Configures a build folder the first time only ($(call configure,FOLDER,SETTINGS)). After that its
# build runs CMake again by itself when a CMake file changed, so a second make compiles nothing.
configure = test -f $(1)/build.ninja || cmake -S . -B $(1) -G Ninja $(2)

deps:
	bash scripts/install-deps.sh

build: deps
	$(call configure,build/release,-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF)
	cmake --build build/release -j $(JOBS)

build-test: deps
	$(call configure,build/test,-DCMAKE_BUILD_TYPE=RelWithDebInfo -DREELWISE_TEST_BUILD=ON)
	cmake --build build/test -j $(JOBS)

# The libFuzzer targets, built by clang with every source instrumented.
build-fuzz: deps
	export CC=clang CXX=clang++; $(call configure,build/fuzz,-DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DREELWISE_TEST_BUILD=ON -DREELWISE_FUZZ=ON -DBUILD_TESTING=OFF)
	cmake --build build/fuzz -j $(JOBS) --target fuzzers

run: build
	bash scripts/run.sh build/release/src/shell/reelwise

test: build-test build-fuzz
	REELWISE_MAKE_STARTED=$(STARTED) bash scripts/test.sh

# The host core on Windows: its libraries built from Debian's source packages, the host and its
# suites cross-built with mingw-w64, the suites run under wine. Installs what it needs.
test-windows:
	JOBS=$(JOBS) bash windows/test-windows.sh

# Each fuzz target for FUZZ_SECONDS (default 120); the tests run them briefly.
fuzz: build-fuzz
	bash scripts/fuzz.sh build/fuzz $${FUZZ_SECONDS:-120}

bench: build-test
	bash scripts/bench.sh

screenshots: build-test
	bash scripts/screenshots.sh

# One formatter a language, each kept to 100 columns: clang-format for C++ (.clang-format) and
# Prettier for TypeScript and the tests' JavaScript (.prettierrc.json).
format: deps
	clang-format -i $$(git ls-files '*.cpp' '*.h')
	web/node_modules/.bin/prettier --log-level warn --write $$(git ls-files '*.ts' '*.tsx' '*.mjs')

# Installing: per user under PREFIX (default ~/.local), or a Debian package installing under /usr.
# CMAKE_ARGS passes more settings, e.g. CMAKE_ARGS=-DREELWISE_UPDATE_PUBLIC_KEY=...
PREFIX ?= $(HOME)/.local
CMAKE_ARGS ?=

install: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_ARGS)
	cmake --build build/release -j $(JOBS)
	cmake --install build/release --strip

uninstall:
	cmake -S . -B build/release -G Ninja -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_ARGS) > /dev/null
	cmake -P build/release/uninstall.cmake

package: deps
	bash scripts/package.sh build/package $(CMAKE_ARGS)

# The signed update archive, its signature and the release manifest fragment, in build/dist/out.
# MINISIGN_KEY is the minisign secret key file; RELEASE_URL the address the archive will have,
# without its file name.
release: deps
	@test -n "$(MINISIGN_KEY)" || { echo "make release MINISIGN_KEY=path/to/minisign.key"; exit 2; }
	bash scripts/release.sh "$(MINISIGN_KEY)" "$(RELEASE_URL)" $(CMAKE_ARGS)
