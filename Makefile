# The two commands of the README: `make run` and `make test`. Both install what is missing.

BUILD       ?= build
ASAN_BUILD  ?= build/asan
FUZZ_BUILD  ?= build/fuzz
JOBS        ?= $(shell nproc)
FUZZ_SECONDS ?= 30
PROGRAM_DIR := $(BUILD)/Mirobel
# A compiler cache speeds up rebuilds where one is installed; the build does not need it.
CCACHE      := $(shell command -v ccache 2>/dev/null)
CMAKE_FLAGS  = $(if $(CCACHE),-DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE)) \
	$(if $(WERROR),-DMIROBEL_WERROR=$(WERROR))
# WERROR=ON builds with warnings as errors (`make test` does); a build folder keeps the setting
# it was last configured with.
WERROR      ?=
# TIDY=all checks every source with clang-tidy; by default `make tidy` checks what changed.
TIDY        ?=
# Our sources, for the format check.
SOURCE_DIRS := platform mirobel viewer editor synchroniser tools tests bench fuzz
SHELL       := /bin/bash

# Debian packages the build, the programs and the tests need.
PACKAGES := g++ make cmake clang clang-format clang-tidy pkg-config \
	qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-serialport-dev qtkeychain-qt6-dev \
	libgmime-3.0-dev libicu-dev libgtest-dev libgmock-dev libbenchmark-dev \
	dbus dbus-x11 xdg-utils gnome-keyring libsecret-tools fonts-dejavu-core adwaita-icon-theme \
	libreoffice-writer-nogui \
	dovecot-pop3d python3-aiosmtpd
# A few tests drive a real program's window as a user does, on an X server of their own.
PACKAGES += xvfb xdotool
# The time client's tests read the same answers with rdate.
PACKAGES += rdate
# Printed panes are read back from PDF with pdftotext and pdfinfo.
PACKAGES += poppler-utils
# The world clocks' tests check the cities' offsets against the time-zone database.
PACKAGES += tzdata
# Reports go to the CUPS spooler through libcups; their tests run a private CUPS scheduler.
PACKAGES += cups libcups2-dev
# The XML form of a table is checked with a strict parser, xmllint.
PACKAGES += libxml2-utils

export QT_QPA_PLATFORM ?= offscreen

.PHONY: all deps configure build stage run test test-main test-asan fuzz format-check tidy bench clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	fi

# Configured once; again when WERROR is given, so that the setting takes effect.
configure: deps
	@if [ ! -f $(BUILD)/CMakeCache.txt ] || [ -n "$(WERROR)" ]; then \
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS); \
	fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program folder: the four programs side by side, Data/ and Attach/.
stage: build
	mkdir -p $(PROGRAM_DIR)/Data $(PROGRAM_DIR)/Attach
	@if [ -x scripts/stage-data.sh ]; then scripts/stage-data.sh $(BUILD) $(PROGRAM_DIR)/Data; fi

run: QT_QPA_PLATFORM :=
run: stage
	cd $(PROGRAM_DIR) && env -u QT_QPA_PLATFORM ./mirobel

# The format check first, as it fails fastest; every build with warnings as errors.
test: format-check
	$(MAKE) --no-print-directory test-main tidy test-asan fuzz WERROR=ON

test-main: stage
	dbus-run-session -- ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Asan $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  dbus-run-session -- ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# Every reader of outside input under libFuzzer, for a bounded time each.
fuzz: deps
	@if ls fuzz/*_fuzzer.cpp >/dev/null 2>&1; then \
	  CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIROBEL_FUZZ=ON $(CMAKE_FLAGS) && \
	  cmake --build $(FUZZ_BUILD) -j $(JOBS) && \
	  for src in fuzz/*_fuzzer.cpp; do \
	    name=$$(basename $$src .cpp); corpus=$(FUZZ_BUILD)/corpus/$$name; \
	    mkdir -p $$corpus; seeds=; [ -d fuzz/corpus/$$name ] && seeds=fuzz/corpus/$$name; \
	    echo "Fuzzing $$name for $(FUZZ_SECONDS) s"; \
	    ASAN_OPTIONS=detect_leaks=0 $(FUZZ_BUILD)/fuzz/$$name -max_total_time=$(FUZZ_SECONDS) \
	      -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 $$corpus $$seeds 2>&1 | tail -3; \
	    test $${PIPESTATUS[0]} -eq 0 || exit 1; \
	  done; \
	fi

# Every .cpp and .h of ours as .clang-format lays it out.
format-check: deps
	find $(SOURCE_DIRS) \( -name '*.cpp' -o -name '*.h' \) -print0 | \
	  xargs -0 clang-format --dry-run --Werror

# clang-tidy with the checks of .clang-tidy over the sources changed since the branch left main
# (TIDY=all: every source); see scripts/tidy.sh.
tidy: build
	scripts/tidy.sh $(BUILD) $(JOBS) $(TIDY)

bench: build
	@for b in $(BUILD)/bench/*_bench; do [ -x $$b ] && $$b; done

clean:
	rm -rf $(BUILD)
