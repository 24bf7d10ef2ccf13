# Through "Configure Settings" into "New Game": a name and sex set in the settings are not asked again.
. "$(dirname "$0")/lib.sh"

start_game --seed 1
wait_for "Welcome to the game of Morvu!"
keys Escape
wait_for "a) New Game"
keys b
wait_for "Configure game defaults"
keys a
wait_for "By what name shall all your characters be called?"
keys e
wait_for "Choose default name"
keys "Mira" Enter
wait_for "Configure game defaults"
wait_for "Mira"
keys b
wait_for "Shall your future characters be male or female?"
keys m
wait_for "Configure game defaults"
keys Escape
wait_for "a) New Game"
grep -q "^name=Mira$" "$XDG_CONFIG_HOME/morvu/morvu.ini" || fail "the name was not written"

keys a
# The preset is still open; name and sex are not asked again.
wait_for "Choose a character build"
expect_eq "$(screen | grep -c 'By what name shall you be called?')" 0 "name asked again"
keys a
wait_for "Welcome to Morvu 0.8.0!"
wait_for "Mira"
expect_eq "$(screen | grep -c 'Are you male or female?')" 0 "sex asked again"

quit_game
check_sanitizers
echo ok
