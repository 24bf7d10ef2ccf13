#!/bin/sh
# The long run of the robot, outside the test suite: 200 games in an optimised build
# (build-rel/), played by one worker process per core, each game going on past the time
# limit until the robot's turn limit stops it, saved and loaded now and then, with the
# game's rules checked after every action. A game that breaks a rule is named with its
# seed and action; replay it alone with build-rel/tools/morvu_bot --seed N (add
# --immortal 1 for a game marked immortal: every second game is a wizard who refuses to
# die). The report ends with the depths reached and the coverage of the whole game.
# Usage: sh scripts/soak.sh [first seed, default 1] [games, default 200]
set -e
cd "$(dirname "$0")/.."
seed="${1:-1}"
games="${2:-200}"
cores="$(nproc)"
cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DMORVU_TESTS=OFF >/dev/null
cmake --build build-rel -j"$cores" --target morvu_bot
exec build-rel/tools/morvu_bot --games "$games" --seed "$seed" --actions 60000 --save-every 1000 --immortal 2 \
    --jobs "$cores" --coverage-detail 1
