# Two commands do everything: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build run test test-sanitize clean web web-serve test-web issue

all: build

deps:
	@scripts/deps.sh

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	@cd $(BUILD)/issue && ./opener

# The suite includes the web edition's browser tests, so it builds the web
# edition too; and the example issue, built by the kit and visited.
EXAMPLE ?= examples/harbour
test: build web
	@$(MAKE) --no-print-directory issue ISSUE=$(EXAMPLE)
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS)
	@cd "$$(scripts/issue.sh tree "$$EXAMPLE")" && ctest --output-on-failure -j$(JOBS)

# The web edition: the same programs as WebAssembly modules on a static page
# in $(BUILD)/web, built with Debian's emscripten in its own tree; the native
# build gives it the build-time tools and the issue's files.
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
export NODE_PATH ?= /usr/share/nodejs
web: build
	@emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=MinSizeRel \
	  -DQM_NATIVE_BUILD=$(abspath $(BUILD)) -DQM_WEB_OUT=$(abspath $(BUILD))/web >/dev/null
	@cmake --build $(WEB_BUILD) -j$(JOBS)

# Served as a static host serves it: each file's .br or .gz copy with its
# Content-Encoding.
web-serve: web
	@python3 web/serve.py $(BUILD)/web $(WEB_PORT)

# Another issue from its folder (its issue.toml, texts, art and song):
#   make issue ISSUE=DIR
# The programs and files go to build-issues/NAME/issue, the web edition to
# build-issues/NAME/web (NAME: the folder's name); `cd build-issues/NAME &&
# ctest` visits it in tmux and in Chromium. The folder reaches the script
# through the environment, so any name it has is taken as it is.
ISSUE ?=
export ISSUE EXAMPLE JOBS CMAKE_FLAGS
issue: deps
	@scripts/issue.sh build "$$ISSUE"

# The browser tests alone.
test-web: web
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS) -L web

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	@cmake -S . -B build-asan -DQM_SANITIZE=ON -DQM_BENCH=OFF -DQM_WEB_TESTS=OFF >/dev/null
	@cmake --build build-asan -j$(JOBS)
	@cd build-asan && ctest --output-on-failure -j$(JOBS)

clean:
	rm -rf $(BUILD) build-asan $(WEB_BUILD) "$$(scripts/issue.sh tree "$$EXAMPLE")"

# For whoever writes: the room each text has left in its record, and the
# editor's counts (tools/textcheck/textcheck.py --counts) with their bounds.
.PHONY: budget
budget:
	@python3 tools/textcheck/textcheck.py --budget

# Fuzzing: each target runs FUZZ_SECONDS (default 60) from seeds made of the
# project's own files; the report gives executions and findings per target.
FUZZ_SECONDS ?= 60
.PHONY: fuzz
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -DQM_FUZZ=ON -DQM_BENCH=OFF >/dev/null
	@cmake --build build-fuzz -j$(JOBS) --target fuzz_all
	@scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS)
