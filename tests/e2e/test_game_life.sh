# A game's life across starts: the configured preset is given once and never again to
# the saved game; saving and leaving says so; an ended game is over before its ending
# is shown, so that killed while the memorial is up it is neither offered again nor
# counted twice; Escape at the name question goes back to the main menu.
. "$(dirname "$0")/lib.sh"

# The strong preset on the base attributes of 12.
expect_strong() {
    wait_for "STR 20"
    expect_contains "$(screen)" "DEX 15" "$1"
    expect_contains "$(screen)" "CON 16" "$1"
}

preset_character
start_game --seed 3
begin_new_game
expect_strong "the new game's attributes"
keys C-s
expect_eq "$(wait_exit)" 0 "exit status after saving and leaving"
expect_contains "$(screen)" "The game has been saved." "the word after saving"

start_game
to_menu "a) Continue saved Game"
keys a
wait_for "Welcome back to Morvu 0.8.0!"
expect_strong "the loaded game's attributes"

keys C-q
wait_for "Are you sure you want to quit?"
keys y
wait_for "The End"
pid=$(program_pid)
[ -n "$pid" ] || fail "no program to kill"
kill -9 "$pid"
wait_exit >/dev/null

[ -e "$XDG_CONFIG_HOME/morvu/morvu.sav" ] && fail "the ended game is still saved"
listing=$("$MORVU_BIN" --highscores) || fail "the listing failed"
expect_eq "$(printf '%s\n' "$listing" | grep -c "Tester (f), ")" 1 "entries of the ended game"

# Without a name in the settings the question comes, and Escape leaves it. The game
# is a new one.
printf '[morvu]\ngender=f\nstats=a\n' > "$XDG_CONFIG_HOME/morvu/morvu.ini"
start_game
to_menu "a) New Game"
said "Continue saved Game" && fail "the ended game is offered again"
keys a
wait_for "By what name shall you be called?"
keys Escape
wait_for "a) New Game"
keys a
wait_for "By what name shall you be called?"
keys "Ada" Enter
wait_for "Welcome to Morvu 0.8.0!"
quit_game
listing=$("$MORVU_BIN" --highscores) || fail "the listing failed"
expect_eq "$(printf '%s\n' "$listing" | grep -c "Tester (f), ")" 1 "entries of the game ended first"
expect_eq "$(printf '%s\n' "$listing" | grep -c "Ada (f), ")" 1 "entries of the second game"
check_sanitizers
echo ok
