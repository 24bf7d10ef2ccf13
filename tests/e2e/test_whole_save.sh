# A whole game across a save: a character made on screen plays a little, saves and leaves
# with Ctrl-S, and the next start continues the same game (name, place and turn); it plays
# on into the caverns and quits. The quit game is recorded and leaves no saved game.
. "$(dirname "$0")/lib.sh"
private_server

save="$XDG_CONFIG_HOME/morvu/morvu.sav"

# status_name: the character's name in the status line.
status_name() {
    screen | sed -n 19p | awk '{ print $1 }'
}

start_game --seed 1
wait_for "Welcome to the game of Morvu!"
keys Escape
wait_for "a) New Game"
keys a
create_character Dario M d
wait_for "Welcome to Morvu 0.8.0!"
wait_gone "Saving...."
repeat l 3
keys j s s
settle
[ "$(turn)" -gt 1 ] || fail "the turn did not move on"
where=$(player_at)
when=$(turn)
keys C-s
expect_eq "$(wait_exit)" 0 "status after saving and leaving"
[ -s "$save" ] || fail "no saved game after Ctrl-S"

start_game
to_menu "a) Continue saved Game"
keys a
wait_for "Welcome back to Morvu 0.8.0!"
screen | grep -qF "By what name shall you be called?" && fail "the continued game asked for a name"
expect_eq "$(status_name)" "Dario" "the name after continuing"
expect_eq "$(player_at)" "$where" "the place after continuing"
expect_eq "$(turn)" "$when" "the turn after continuing"

# On into the caverns; the change of level saves the game again.
before=$(cksum < "$save")
set -- $(glyph_cells O)
[ $# -eq 2 ] || fail "no cavern entrance in town"
travel_to "$1" "$2"
keys ">"
wait_for "Lvl: D1"
wait_gone "Saving...."
[ "$(cksum < "$save")" != "$before" ] || fail "entering D1 did not save the game"
[ "$(turn)" -gt "$when" ] || fail "the turn did not move on after continuing"

keys C-q
wait_for "Are you sure you want to quit?"
keys y
wait_for "The End" 30
wait_said "Dario (m), quit the game on level D1."
close_memorial
expect_eq "$(wait_exit)" 0 "exit status after quitting"
[ ! -e "$save" ] || fail "the saved game outlived quitting"
expect_contains "$(hall_of_fame_listing)" "Dario (m), quit the game" "the listing of the quit game"

start_game
wait_for "Welcome to the game of Morvu!"
keys Escape
wait_for "a) New Game"
keys q
expect_eq "$(wait_exit)" 0 "exit status after quitting from the menu"
check_sanitizers
echo ok
