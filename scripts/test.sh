#!/bin/sh
# Builds the game with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-test/ and runs every test: unit, end-to-end and the benchmark build.
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh --tests
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVU_SANITIZE=ON
cmake --build build-test -j"$(nproc)"
cd build-test
ctest --output-on-failure -j"$(nproc)"
