# The one entry point for building, testing and running Clicksmith.
BUILD    ?= build
SANITIZE ?= build-sanitize
FUZZ     ?= build-fuzz
TSAN     ?= build-tsan
# The tests where threads meet: the apply worker, the device link and the shell around them.
TSAN_TESTS ?= device_worker_queue_test device_link_apply_test device_link_lifecycle_test \
              device_sim_apply_test shell_window_test
# make fuzz: seconds per target, and how many targets run at once.
FUZZ_SECONDS  ?= 600
FUZZ_PARALLEL ?= 1
JOBS     ?= 2
CMAKE_FLAGS ?=

.PHONY: all deps configure build test sanitize tsan fuzz run format bench clean install-check

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLICKSMITH_WERROR=ON $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

sanitize: deps
	cmake -S . -B $(SANITIZE) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCLICKSMITH_WERROR=ON \
	      -DCLICKSMITH_SANITIZE=ON -DCLICKSMITH_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(SANITIZE) -j$(JOBS)
	cd $(SANITIZE) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	    UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j$(JOBS)

# The threaded tests under ThreadSanitizer; tests/tsan.supp names the only reports let pass.
tsan: deps
	cmake -S . -B $(TSAN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLICKSMITH_WERROR=ON \
	      -DCLICKSMITH_TSAN=ON -DCLICKSMITH_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	# The build runs tools of its own (the skin's pictures); Qt's threads in them are not ours.
	TSAN_OPTIONS=report_bugs=0 cmake --build $(TSAN) -j$(JOBS) --target $(TSAN_TESTS)
	@# Races inside Qt's own thread pool (image conversion) involve no code of ours: accesses
	@# made by Qt's uninstrumented libraries are not checked.
	@status=0; for t in $(TSAN_TESTS); do echo "== $$t"; \
	    QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan.supp \
	    ignore_noninstrumented_modules=1 halt_on_error=0 exitcode=66" \
	    $(TSAN)/bin/$$t --gtest_brief=1 || status=1; done; exit $$status

# libFuzzer targets built with clang under ASan and UBSan, each run FUZZ_SECONDS from its seeds.
fuzz:
	@scripts/install-deps.sh fuzz
	cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCLICKSMITH_FUZZ=ON \
	      -DCLICKSMITH_BUILD_TESTS=OFF -DCLICKSMITH_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ) -j$(JOBS) --target clicksmith_fuzzers
	scripts/run-fuzzers.sh $(FUZZ) $(FUZZ_SECONDS) $(FUZZ_PARALLEL)

bench: build
	$(BUILD)/bin/clicksmith-bench-storage
	$(BUILD)/bin/clicksmith-bench-apply
	$(BUILD)/bin/clicksmith-bench-startup
	$(BUILD)/bin/clicksmith-bench-pages
	QT_QPA_PLATFORM=offscreen $(BUILD)/bin/clicksmith-bench-gun-page
	tests/inputhook/run_with_xvfb.sh $(BUILD)/bin/clicksmith-bench-macro

# The staged build tree with the virtual mouse; its settings stay in $(BUILD)/run-data.
run: build
	cmake --build $(BUILD) --target stage -j$(JOBS)
	CLICKSMITH_DEVICE=sim CLICKSMITH_DATA_DIR=$(abspath $(BUILD))/run-data $(BUILD)/bin/clicksmith

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(SANITIZE) $(FUZZ) $(TSAN)

# Installs into a scratch folder and checks what a user's system would get.
install-check: build
	rm -rf $(BUILD)/install-check
	DESTDIR=$(CURDIR)/$(BUILD)/install-check cmake --install $(BUILD) --prefix /usr/local
	scripts/check-install.sh $(BUILD)/install-check/usr/local
