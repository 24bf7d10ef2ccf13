# A broken layout file is reported in a window and ends the program with status 1.
. "$(dirname "$0")/lib.sh"

bindir=$(dirname "$MORVU_BIN")
mkdir -p "$work/game"
cp "$MORVU_BIN" "$work/game/morvu"
cp -r "$bindir/lib" "$work/game/lib"
# Layout rows shorter than the map.
head -c 2000 "$bindir/lib/maze" | cut -c1-40 > "$work/game/lib/maze"
MORVU_BIN="$work/game/morvu"

start_game --seed 1
wait_for "Welcome to the game of Morvu!"
keys Escape
wait_for "Maze file is corrupted. Please reinstall the game."
expect_contains "$(screen)" "Error" "window title"
keys Enter
expect_eq "$(wait_exit)" 1 "exit status"
check_sanitizers
echo ok
