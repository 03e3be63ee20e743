# make run   — install what is missing, build everything, open the program
# make test  — install what is missing, build with warnings as errors, run every test
# make bench — the benchmarks
BUILD ?= build
ASAN_BUILD ?= build-asan
# The cores this process may run on (nproc follows taskset and CPU quotas).
JOBS ?= $(shell nproc)
# The host tests wait on files, sockets and child processes a good part of the time: twice as
# many tests as cores keep the cores busy.
TEST_JOBS ?= $(shell echo $$(( 2 * $(JOBS) )))
# Each stage prints its wall and CPU time as it ends; `make test` closes with the whole table.
STAGE = QV_STAGE_TIMES=$(STAGE_TIMES) bash scripts/timed-stage
# Unity builds (cmake/unity_batches.cmake) parse the common headers once per batch of files.
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON

.PHONY: deps ui host run test stage-times-reset test-host test-ui test-browser test-desktop test-tray test-asan test-fuzz bench clean

deps:
	@$(STAGE) deps bash scripts/install-deps

ui: deps
	@$(STAGE) ui bash -c 'cd ui && npm run build'

host: ui
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	@$(STAGE) host-build cmake --build $(BUILD) -j $(JOBS)

run: host
	./$(BUILD)/quorvane

test: STAGE_TIMES = $(abspath $(BUILD))/stage-times.txt
test: stage-times-reset host
	$(MAKE) --no-print-directory test-host test-ui test-browser test-desktop test-tray test-asan test-fuzz \
	  STAGE_TIMES=$(STAGE_TIMES) QV_UI_BUILT=1
	@echo "[stage] all stages:" && cat $(STAGE_TIMES)

stage-times-reset:
	@mkdir -p $(dir $(STAGE_TIMES)) && rm -f $(STAGE_TIMES)

test-host:
	@$(STAGE) test-host ctest --test-dir $(BUILD) --output-on-failure -j $(TEST_JOBS)

test-ui:
	@$(STAGE) test-ui bash -c 'cd ui && npx vitest run'

# Within `make test` the interface is already built.
test-browser: $(if $(QV_UI_BUILT),,ui)
	@$(STAGE) test-browser e2e/run-browser-tests

test-desktop:
	@$(STAGE) test-desktop e2e/run-desktop-smoke

test-tray:
	@$(STAGE) test-tray e2e/run-tray-smoke

# Only what the host tests run is built with the sanitizers: the tests (with the compressed
# interface table that one of them reads) and qv-invoke, not the program. The same tests run slower here: until this folder
# has timed them, CTest orders them by the plain run's times.
test-asan:
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DQV_SANITIZE=ON -DQV_BUILD_DESKTOP=OFF
	@$(STAGE) asan-build cmake --build $(ASAN_BUILD) -j $(JOBS) --target quorvane_tests qv-invoke
	@mkdir -p $(ASAN_BUILD)/Testing/Temporary && [ -s $(ASAN_BUILD)/Testing/Temporary/CTestCostData.txt ] || \
	  cp $(BUILD)/Testing/Temporary/CTestCostData.txt $(ASAN_BUILD)/Testing/Temporary/ 2>/dev/null || true
	@$(STAGE) test-asan ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(TEST_JOBS)

test-fuzz:
	@$(STAGE) test-fuzz env JOBS=$(JOBS) bash scripts/run-fuzz

bench: host
	JOBS=$(JOBS) bash bench/run

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz dist
