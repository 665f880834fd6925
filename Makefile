# The two commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS  ?= 2

.PHONY: all deps configure build test run package docs clean fuzz-build fuzz \
        windows-deps windows windows-test windows-package

# The Windows build, cross-compiled here with MinGW-w64 and run under Wine (see
# "Building on Windows" in the README). windows-deps prepares the machine once
# (Qt 6.4.2 and the libraries from Debian's sources, an hour or more the first
# time); it is never part of `make test`.
WIN_BUILD ?= build-windows

# The fuzz build of the file readers (clang, libFuzzer, ASan, UBSan): `make
# fuzz` runs every target FUZZ_SECONDS; `make test` runs each for
# FUZZ_SMOKE_SECONDS on its corpus after the tests.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 180
FUZZ_SMOKE_SECONDS ?= 5

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

# A crashing Qt test fails at once instead of waiting on a debugger for its stack.
test: build fuzz-build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen QTEST_DISABLE_STACK_DUMP=1 ctest --output-on-failure -j$(JOBS)
	@cd $(FUZZ_BUILD) && ctest --output-on-failure -j$(JOBS)

fuzz-build: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSARNELO_FUZZ=ON \
	  -DSARNELO_FUZZ_SECONDS=$(FUZZ_SMOKE_SECONDS) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzzers

fuzz: fuzz-build
	@scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

run: build
	@scripts/run.sh $(BUILD)

# The help of the program folder (build/bin/HLP): the manuals' pictures taken
# from the real windows, their HTML pages and the two CHM files.
docs: build
	@cmake --build $(BUILD) --target docs

# The Debian package of the programs (build/sarnelo_*.deb), with the help.
package: build docs
	@cd $(BUILD) && cpack -G DEB

windows-deps:
	@scripts/windows/prepare.sh

windows: windows-deps
	@JOBS=$(JOBS) scripts/windows/build.sh $(WIN_BUILD)

windows-package: windows docs
	@SARNELO_HLP=$(CURDIR)/$(BUILD)/bin/HLP scripts/windows/package.sh $(WIN_BUILD)

windows-test: windows-package
	@JOBS=$(JOBS) scripts/windows/test.sh $(WIN_BUILD)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(WIN_BUILD)
