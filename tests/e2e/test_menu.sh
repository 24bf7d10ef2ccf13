# The main menu: the settings dialogue with its values, and quitting from the menu.
. "$(dirname "$0")/lib.sh"

start_game --seed 1
wait_for "Welcome to the game of Morvu!"
keys Escape
wait_for "a) New Game"
keys b
wait_for "Configure game defaults"
wait_for "Options left \"not defined\" are chosen when a new game begins."
for option in "a) Character name" "b) Character gender" "c) Character stats" "d) Configure auto-pickup" \
    "e) Autosave on map change" "f) Colour scheme" "g) Configure font size" "h) Full screen mode"; do
    expect_contains "$(screen)" "$option" "settings option"
done
expect_contains "$(screen)" "not defined" "name detail"

keys c
wait_for "Choose a character build"
keys d
wait_for "Smart character"
keys Escape
wait_for "a) New Game"
grep -q "^stats=d$" "$XDG_CONFIG_HOME/morvu/morvu.ini" || fail "the preset was not written"

keys q
expect_eq "$(wait_exit)" 0 "exit status after quitting from the menu"
grep -q "^stats=d$" "$XDG_CONFIG_HOME/morvu/morvu.ini" || fail "morvu.ini lost the preset"
check_sanitizers
echo ok
