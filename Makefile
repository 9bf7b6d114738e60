# make run    build the firmware and start it in a virtual machine
# make test   check the format, build for both machines and the fuzzers, run every test
# make bench  measure the setup's speed and memory in the virtual machine
# make fuzz   fuzz every reader of outside bytes and walk the whole setup, ten minutes each (FUZZ_SECONDS, FUZZ_JOBS,
#             FUZZ_TARGETS)

SOURCES = $(shell find board engine gui platform tests update -name '*.cpp' -o -name '*.h')

.PHONY: run test bench fuzz fuzz-build uefi sim packages format check-format clean
.NOTPARALLEL:

run: uefi
	tools/run-vm

test: check-format uefi sim fuzz-build
	ctest --test-dir build/sim --parallel $$(nproc) --output-on-failure --no-tests=error

bench: uefi
	tests/bench/bench.py

# The walk through the whole setup runs from the simulated tests' build.
fuzz: fuzz-build
	@test -f build/sim/build.ninja || cmake --preset sim
	cmake --build --preset sim --target gui_setup_tests
	tests/fuzz/run-fuzzers

# The fuzzers take another compiler, so the tests build them too, to keep `make fuzz` working.
fuzz-build: packages
	@test -f build/fuzz/build.ninja || cmake --preset fuzz
	cmake --build --preset fuzz

uefi sim: packages
	@test -f build/$@/build.ninja || cmake --preset $@
	cmake --build --preset $@

packages:
	@tools/install-packages

format: packages
	@clang-format -i $(SOURCES)

check-format: packages
	@clang-format --dry-run --Werror $(SOURCES)

clean:
	rm -rf build
