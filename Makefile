# Entry points: `make run` builds and starts Velmora, `make test` builds and runs every test,
# `make package` builds the Debian package build/velmora_<version>_<arch>.deb.
.PHONY: all build run test bench package clean format

all: build

build:
	./scripts/setup.sh

run: build
	./build/app/Velmora

test: build
	cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2

bench: build
	./build/bench/velmora_bench
	./build/bench/velmora_bench_reports
	./build/bench/velmora_export_bench
	./build/bench/velmora_archive_bench

package: build
	cd build && cpack -G DEB

clean:
	rm -rf build

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i
