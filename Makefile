# make run   — install what is missing, build everything, open the program
# make test  — install what is missing, build with warnings as errors, run every test
# make bench — the benchmarks
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps ui host run test test-host test-ui test-browser test-desktop test-asan test-fuzz bench clean

deps:
	bash scripts/install-deps

ui: deps
	cd ui && npm run build

host: ui
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: host
	./$(BUILD)/quorvane

test: host
	$(MAKE) --no-print-directory test-host test-ui test-browser test-desktop test-asan test-fuzz

test-host:
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-ui:
	cd ui && npx vitest run

test-browser: ui
	e2e/run-browser-tests

test-desktop:
	e2e/run-desktop-smoke

test-asan:
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DQV_SANITIZE=ON -DQV_BUILD_DESKTOP=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

test-fuzz:
	bash scripts/run-fuzz

bench: host
	bash bench/run

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz dist
