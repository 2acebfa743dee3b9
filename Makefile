# Set-up, build and run. `make run` starts the magazine; `make test` runs every test.
BUILD      ?= build
BUILD_SAN  ?= build-sanitize
JOBS       ?= $(shell nproc)
RUN_DIR    ?= magazine

# Debian packages the build, the tests and the window need.
PACKAGES := g++ clang cmake ninja-build pkg-config \
  libsdl2-dev libxmp-dev libpng-dev libzip-dev libcli11-dev libvorbis-dev libogg-dev libgif-dev \
  libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev \
  xvfb xauth xdotool x11-apps imagemagick netpbm unzip ffmpeg tidy \
  desktop-file-utils appstream man-db dpkg-dev file

.PHONY: run test deps configure build install deb sanitize bench format clean web web-serve

# Installs the Debian packages a recipe found missing (in `missing`), or, without root, says how.
INSTALL_MISSING = if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing: $$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "Some Debian packages are missing. Install them with:"; \
	    echo "  sudo apt-get install -y $$missing"; \
	    exit 1; \
	  fi; \
	fi

deps:
	@missing=$$(for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	done | tr '\n' ' '); \
	$(INSTALL_MISSING)

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DTL2_WERROR=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The demo magazine is made again whenever the kit is newer than it.
run: build
	@mkdir -p $(RUN_DIR)
	@if [ ! -e '$(RUN_DIR)/tl#2.exe' ] || [ '$(BUILD)/tl2kit' -nt '$(RUN_DIR)/tl#2.exe' ]; then \
	  $(BUILD)/tl2kit demo $(RUN_DIR); \
	fi
	@cd $(RUN_DIR) && $(abspath $(BUILD))/tolivardo

# The programs, the demo magazine, the menu entry, icon, metadata and manual pages under PREFIX
# (DESTDIR, as usual, stages them elsewhere).
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the same, for `apt-get install ./tolivardo_*.deb`, in $(BUILD)/package.
deb: build
	@cd $(BUILD) && cpack -G DEB -B package >/dev/null
	@ls $(BUILD)/package/*.deb

# The page's cases (tests/web, ctest web_page) run on the site `make web` builds.
test: build web
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The tests again under AddressSanitizer and UBSan, built with clang.
sanitize: deps
	@cmake -S . -B $(BUILD_SAN) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
	  -DTL2_SANITIZE=ON -DTL2_WERROR=ON -DTL2_BENCH=OFF -DTL2_FUZZ=ON >/dev/null
	@cmake --build $(BUILD_SAN) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(BUILD_SAN) --output-on-failure -j $(JOBS)

# Every fuzzer of fuzz/ at once for FUZZ_SECONDS each, built as for `make sanitize`, from a copy of
# its seeds in the build folder (what the runs find stays there, and crashes go to findings/).
FUZZ_SECONDS ?= 300
FUZZERS := $(basename $(notdir $(wildcard fuzz/*_fuzz.cpp)))
FUZZ_WORK = $(abspath $(BUILD_SAN))/fuzz
.PHONY: fuzz
fuzz: deps
	@cmake -S . -B $(BUILD_SAN) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
	  -DTL2_SANITIZE=ON -DTL2_WERROR=ON -DTL2_BENCH=OFF -DTL2_FUZZ=ON >/dev/null
	@cmake --build $(BUILD_SAN) -j $(JOBS) --target $(FUZZERS)
	@mkdir -p $(FUZZ_WORK)/findings $(FUZZ_WORK)/logs; pids=; \
	for f in $(FUZZERS); do \
	  c=$${f%_fuzz}; mkdir -p $(FUZZ_WORK)/corpus/$$c; \
	  if [ -d fuzz/corpus/$$c ]; then cp -n fuzz/corpus/$$c/* $(FUZZ_WORK)/corpus/$$c/; fi; \
	  UBSAN_OPTIONS=print_stacktrace=1 $(FUZZ_WORK)/$$f -max_total_time=$(FUZZ_SECONDS) \
	    -rss_limit_mb=2048 -artifact_prefix=$(FUZZ_WORK)/findings/$$c- $(FUZZ_WORK)/corpus/$$c \
	    >$(FUZZ_WORK)/logs/$$f.log 2>&1 & pids="$$pids $$!"; \
	done; \
	set -- $(FUZZERS); failed=; \
	for p in $$pids; do \
	  if wait $$p; then echo "$$1: $$(grep -E '^#[0-9]+' $(FUZZ_WORK)/logs/$$1.log | tail -1)"; \
	  else failed="$$failed $$1"; fi; shift; \
	done; \
	for f in $$failed; do echo "== $$f found a crash:"; tail -40 $(FUZZ_WORK)/logs/$$f.log; done; \
	[ -z "$$failed" ]

# Every test again under ThreadSanitizer, built with clang: the sound output pulls the player on
# its own thread, and the window's program runs on a thread of its own.
BUILD_TSAN ?= build-tsan
.PHONY: tsan
tsan: deps
	@cmake -S . -B $(BUILD_TSAN) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
	  -DTL2_TSAN=ON -DTL2_WERROR=ON -DTL2_BENCH=OFF >/dev/null
	@cmake --build $(BUILD_TSAN) -j $(JOBS)
	@TSAN_OPTIONS=halt_on_error=1 ctest --test-dir $(BUILD_TSAN) --output-on-failure -j $(JOBS)

# The Google benchmarks, the terminal's wake-ups at a prompt (bench/terminal_idle.sh, 7 s), the
# page's load, size, pace and idle load in a headless Chromium (bench/web_page.sh, about 1 minute), then
# under a virtual X server where xvfb-run is installed the window's wake-ups at a prompt
# (bench/window_prompt_idle.sh, 8 s) and its start, idle load and memory (bench/window_idle.sh,
# about 4 minutes).
bench: build web
	@$(BUILD)/bench/tl2_bench
	@bench/terminal_idle.sh $(BUILD)/tolivardo $(BUILD)/tl2kit || [ $$? = 77 ]
	@bench/export.sh $(BUILD)/tl2kit || [ $$? = 77 ]
	@bench/web_page.sh $(BUILD_WEB)/site || [ $$? = 77 ]
	@if command -v xvfb-run >/dev/null; then \
	  bench/window_prompt_idle.sh $(BUILD)/tolivardo $(BUILD)/tl2kit || [ $$? = 77 ]; \
	  bench/window_idle.sh $(BUILD)/tolivardo $(BUILD)/tl2kit || [ $$? = 77 ]; \
	else \
	  echo "The window's figures need xvfb-run."; \
	fi

# The magazine as a static web page in $(BUILD_WEB)/site: the program built with emscripten (with
# libxmp, and zlib and libzip for the kit's check, from Debian's source packages, built
# alongside by web/deps.sh), the page and the demo magazine made by the native kit. `make web-serve` serves it on 127.0.0.1 (PORT, default 8080).
BUILD_WEB ?= build-web
PORT      ?= 8080
EMENV     := NODE_PATH=/usr/share/nodejs
SITE      := $(BUILD_WEB)/site
SITE_FILES := web/index.html web/tl2.css

# The page's own tools: the toolchain, and node for the server and the page's tests (which install
# Chromium and puppeteer-core themselves).
WEB_TOOLS := emcc:emscripten node:nodejs npm:npm
web: build
	@missing=$$(for t in $(WEB_TOOLS); do command -v $${t%%:*} >/dev/null || echo $${t#*:}; done | \
	  tr '\n' ' '); \
	$(INSTALL_MISSING)
	@deps=$$($(EMENV) web/deps.sh $(BUILD_WEB)/deps) && \
	  $(EMENV) emcmake cmake -S . -B $(BUILD_WEB)/cmake -G Ninja -DTL2_WERROR=ON \
	    -DCMAKE_BUILD_TYPE=Release -DTL2_WEB_DEPS=$$deps >/dev/null
	@$(EMENV) cmake --build $(BUILD_WEB)/cmake -j $(JOBS)
	@mkdir -p $(SITE)
	@cp $(SITE_FILES) $(addprefix $(BUILD_WEB)/cmake/,tolivardo.js tolivardo.wasm \
	  tl2verify.js tl2verify.wasm) $(SITE)/
	@if [ ! -e '$(SITE)/tl#2.exe' ] || [ '$(BUILD)/tl2kit' -nt '$(SITE)/tl#2.exe' ]; then \
	  $(BUILD)/tl2kit demo $(SITE); \
	fi
	@echo "The page is in $(SITE)/"

web-serve: web
	@echo "The page is served at:"
	@node web/serve.mjs $(SITE) $(PORT)

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_WEB)
