# The one entry point for building, testing and running Clicksmith.
BUILD    ?= build
SANITIZE ?= build-sanitize
JOBS     ?= 2
CMAKE_FLAGS ?=

.PHONY: all deps configure build test sanitize run format bench clean install-check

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
	rm -rf $(BUILD) $(SANITIZE)

# Installs into a scratch folder and checks what a user's system would get.
install-check: build
	rm -rf $(BUILD)/install-check
	DESTDIR=$(CURDIR)/$(BUILD)/install-check cmake --install $(BUILD) --prefix /usr/local
	scripts/check-install.sh $(BUILD)/install-check/usr/local
