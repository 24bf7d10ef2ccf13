#!/bin/sh
# The long run of the robot, outside the test suite: 200 games of up to 20000 actions
# each in an optimised build (build-rel/), saved and loaded now and then, with the
# game's rules checked after every action. A game that breaks a rule is named with
# its seed and action; replay it alone with build-rel/tools/morvu_bot --seed N (add
# --immortal 1 for a game marked immortal: every second game is a wizard who refuses to die).
# Usage: sh scripts/soak.sh [first seed, default 1] [games, default 200]
set -e
cd "$(dirname "$0")/.."
seed="${1:-1}"
games="${2:-200}"
cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DMORVU_TESTS=OFF >/dev/null
cmake --build build-rel -j2 --target morvu_bot
exec build-rel/tools/morvu_bot --games "$games" --seed "$seed" --actions 20000 --save-every 1000 --immortal 2
