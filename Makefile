# Front door of the build.  See README.md.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE := build/release
ASAN := build/asan
FUZZ := build/fuzz
LINT := build/lint
FUZZ_SECONDS ?= 60

.PHONY: all deps demo test install bench fuzz format format-check lint ci clean

all: $(RELEASE)/.built

deps:
	@tools/deps.sh

$(RELEASE)/.built: deps FORCE
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release > /dev/null
	cmake --build $(RELEASE) -j $(JOBS)
	@touch $@

demo: $(RELEASE)/.built
	@examples/demo.sh $(RELEASE)

test: deps
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKNOT_SANITIZE=ON > /dev/null
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ctest --output-on-failure -j $(JOBS)

# The release build installed under PREFIX (default /usr/local); DESTDIR stages it
# (make install DESTDIR=/tmp/pkg PREFIX=/usr).  What goes where: cmake/install.cmake.
PREFIX ?= /usr/local
install: $(RELEASE)/.built
	cmake -S . -B $(RELEASE) -DCMAKE_INSTALL_PREFIX=$(PREFIX) > /dev/null
	DESTDIR="$(DESTDIR)" cmake --install $(RELEASE) --prefix $(PREFIX)

bench: $(RELEASE)/.built
	@bench/run-all.sh $(RELEASE)

# Coverage-guided fuzzing of every harness with libFuzzer, FUZZ_SECONDS each.
fuzz:
	@tools/deps.sh clang libclang-rt-14-dev
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -DKNOT_FUZZ=ON -DKNOT_WERROR=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	cmake --build $(FUZZ) -j $(JOBS) --target fuzz_all
	tools/fuzz-run.sh $(FUZZ) $(FUZZ_SECONDS)

# clang-format over every tracked C/C++ file (in place), or only a check that names
# the files it would change.  The style is the root .clang-format, on clang-format 14.
format:
	@tools/deps.sh clang-format
	JOBS=$(JOBS) tools/format.sh

format-check:
	@tools/deps.sh clang-format
	JOBS=$(JOBS) tools/format.sh --check

# clang-tidy with the checks of the root .clang-tidy over every source file of the
# build, JOBS at a time; every finding is an error (see CONTRIBUTING.md, "Lint").
lint:
	@tools/deps.sh clang-tidy
	JOBS=$(JOBS) tools/lint.sh $(LINT)

# What CI runs: the tests, the format check and the lint.
ci:
	.ci/run

clean:
	rm -rf build

FORCE:
