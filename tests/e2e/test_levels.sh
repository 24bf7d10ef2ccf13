# Character creation, walking with every kind of key, travel, and a trip down to D1 and back.
. "$(dirname "$0")/lib.sh"

start_game --seed 1
wait_for "Welcome to the game of Morvu!"
keys Escape
wait_for "a) New Game"
keys a
wait_for "By what name shall you be called?"
# Mark-up characters in a name are kept as typed.
keys "Rin\`x" Enter
wait_for "Are you male or female?"
keys f
wait_for "Choose a character build"
keys b
wait_for "Lvl: Town"
expect_contains "$(screen)" "DEX 20" "agile preset"
expect_contains "$(screen)" "Rin\`x" "the name as typed"
wait_for "T 1"

# One step off the home's door with each kind of key; the clock follows.
keys j
wait_for "T 2"
keys l
wait_for "T 3"
keys 4
wait_for "T 4"
keys Right
wait_for "T 5"
keys h
wait_for "T 6"

# Travel to the caverns entrance by its glyph and go down.
enter_caverns
wait_for "You enter the caverns of Vesk."

keys "<"
wait_for "Lvl: Town"
wait_for "You return to town."

quit_game
check_sanitizers
echo ok
