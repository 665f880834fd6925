# The two commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS  ?= 2

.PHONY: all deps configure build test run package clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

# A crashing Qt test fails at once instead of waiting on a debugger for its stack.
test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen QTEST_DISABLE_STACK_DUMP=1 ctest --output-on-failure -j$(JOBS)

run: build
	@scripts/run.sh $(BUILD)

# The Debian package of the programs (build/sarnelo_*.deb).
package: build
	@cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)
