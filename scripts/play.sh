#!/bin/sh
# Builds the game in build/ and starts it; arguments go to the game.
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVU_TESTS=OFF -DMORVU_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
exec ./build/morvu "$@"
