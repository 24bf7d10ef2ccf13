# The saved game: save and leave, continue where the game was, a second copy refused by the
# lock, an unreadable file told, an incompatible one kept or deleted as the player says, and a termination that saves.
. "$(dirname "$0")/lib.sh"

save="$XDG_CONFIG_HOME/morvu/morvu.sav"

# wait_file PATH: polls until PATH is a file that is not empty.
wait_file() {
    i=0
    while [ ! -s "$1" ]; do
        [ $i -lt 200 ] || fail "no file $1"
        sleep 0.1
        i=$((i + 1))
    done
}

# walk_on: steps east and west until the game turn has moved past the first.
walk_on() {
    i=0
    until [ "$(turn)" -gt 1 ] 2>/dev/null; do
        [ $i -lt 40 ] || fail "the turn does not move on"
        keys s
        settle
        i=$((i + 1))
    done
}

preset_character
start_game --seed 1
begin_new_game
wait_file "$save"
repeat l 3
repeat j 2
settle
walk_on
where=$(player_at)
when=$(turn)
keys C-s
expect_eq "$(wait_exit)" 0 "status after saving and leaving"
[ -s "$save" ] || fail "no saved game after Ctrl-S"

start_game
to_menu "a) Continue saved Game"
# A second copy with the same user directory stops at the lock.
second_copy

keys a
wait_for "Welcome back to Morvu 0.8.0!"
expect_eq "$(player_at)" "$where" "the player's place after continuing"
expect_eq "$(turn)" "$when" "the turn after continuing"
quit_game
[ ! -e "$save" ] || fail "the saved game outlived the end of the game"

# A file that is no saved game at all ends the start with word of it, and stays.
printf 'not a saved game' > "$save"
start_game --seed 1 "2> '$work/err'"
wait_for "Welcome to the game of Morvu!"
keys Escape
expect_eq "$(wait_exit)" 1 "status when the file cannot be read"
grep -qF "Failed to restore save file \"$save\"." "$work/err" || fail "no word of the unreadable file"
expect_eq "$(cat "$save")" "not a saved game" "the unreadable file"

# A save of another version: kept on no, deleted on yes.
printf '{"morvu_version": 28}' | gzip > "$save"
cp "$save" "$work/old.sav"
start_game --seed 1 "2> '$work/err'"
wait_for "Welcome to the game of Morvu!"
keys Escape
wait_for "Saved game could not be loaded. Delete and start new game?"
keys n
expect_eq "$(wait_exit)" 1 "status when the incompatible file is kept"
grep -qF "Save file \"$save\" is not compatible to current version." "$work/err" || fail "no word of the kept file"
cmp -s "$save" "$work/old.sav" || fail "the kept file changed"
start_game --seed 1
wait_for "Welcome to the game of Morvu!"
keys Escape
wait_for "Saved game could not be loaded. Delete and start new game?"
keys y
wait_for "a) New Game"
[ ! -e "$save" ] || fail "the incompatible file was not deleted"

# A termination request saves the game first; the next start continues it.
keys a
wait_for "Welcome to Morvu 0.8.0!"
walk_on
where=$(player_at)
kill -s TERM "$(program_pid)"
expect_eq "$(wait_exit 20)" 1 "status after SIGTERM"
wait_for "The input has ended; the game has been saved."
start_game
to_menu "a) Continue saved Game"
keys a
wait_for "Welcome back to Morvu 0.8.0!"
expect_eq "$(player_at)" "$where" "the player's place after the termination"
quit_game

check_sanitizers
echo ok
