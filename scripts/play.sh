#!/bin/sh
# Builds the game in build/ and starts it; arguments go to the game.
# The build's output is shown only when the build fails.
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh
log="build/play-build.log"
mkdir -p build
if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVU_TESTS=OFF -DMORVU_BENCH=OFF &&
       cmake --build build -j"$(nproc)"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "The build failed; its output is above and in $log." >&2
    exit 1
fi
exec ./build/morvu "$@"
