# Two commands do everything on a fresh Debian 12 machine: `make run` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
CMAKE_GEN  := -G Ninja
# The sanitized programs run at build time too (test discovery), so both steps use these.
SANITIZE_ENV := ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp

.PHONY: run test deps configure build build-asan bench install package format clean kill fuzz

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOURVANE_WERROR=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The program alone: none of the tests is built before it starts.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target hourvane
	@$(BUILD)/hourvane

build-asan: deps
	@CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug \
	    -DHOURVANE_SANITIZE=ON -DHOURVANE_WERROR=ON >/dev/null
	@$(SANITIZE_ENV) cmake --build $(ASAN_BUILD) -j $(JOBS)

test: build build-asan
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@cd $(ASAN_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS) -LE no-sanitize

# What is installed, without the tests. DESTDIR=/scratch/root stages the files below that root.
INSTALLED := hourvane desktop_icons manual_page
install: configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(INSTALLED)
	@cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package in $(BUILD)/package/, installing below /usr.
package: configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(INSTALLED)
	@cd $(BUILD) && cpack -G DEB

# The commit killed at random moments, a full run (make test runs a short one).
KILL_ROUNDS ?= 2000
kill: build
	@$(BUILD)/tests/kill/commit_kill --rounds $(KILL_ROUNDS)
	@$(BUILD)/tests/kill/commit_kill --rounds $(KILL_ROUNDS) --linked
	@$(BUILD)/tests/kill/commit_kill --rounds $(KILL_ROUNDS) --in-place

# Every fuzzer for FUZZ_SECONDS each (make test runs a short pass), in the sanitized build.
FUZZ_SECONDS ?= 120
fuzz: build-asan
	@for fuzzer in $(ASAN_BUILD)/fuzz/*_fuzzer; do \
	    name=$$(basename $$fuzzer); log=$(ASAN_BUILD)/fuzz/$$name.log; \
	    mkdir -p $(ASAN_BUILD)/fuzz/corpus/$$name; \
	    $(SANITIZE_ENV) $$fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
	        -print_final_stats=1 -artifact_prefix=$(ASAN_BUILD)/fuzz/$$name- \
	        $(ASAN_BUILD)/fuzz/corpus/$$name \
	        $$(test -d fuzz/corpus/$$name && echo fuzz/corpus/$$name) >$$log 2>&1 || \
	        { tail -40 $$log; exit 1; }; \
	    echo "$$name: $$(grep -o 'number_of_executed_units: *[0-9]*' $$log) in $(FUZZ_SECONDS) s"; \
	done

bench: deps
	@cmake -S . -B $(BENCH_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DHOURVANE_BENCH=ON >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@bench/run.sh $(BENCH_BUILD)

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD)
