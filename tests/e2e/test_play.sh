# A new player's first visit: start message, main menu, hall of fame, play, help, history, quit.
. "$(dirname "$0")/lib.sh"

start_game --seed 1
wait_for "Welcome to the game of Morvu!"
wait_for "Your daughter has been ill"
keys Escape
wait_for "You have reached difficulty level 0."
wait_for "a) New Game"
wait_for "b) Configure Settings"
wait_for "c) Visit the Hall of Fame"
wait_for "q) Quit Game"

keys c
wait_for "Morvu Hall of Fame"
wait_for "...room for improvement..."
keys Escape
wait_for "a) New Game"

keys a
wait_for "By what name shall you be called?"
keys "Tess" Enter
wait_for "Are you male or female?"
keys Enter
wait_for "Choose a character build"
keys c
wait_for "Welcome to Morvu 0.8.0! For a list of commands, press '?'."
wait_for "Tess"
wait_for "Novice explorer"
wait_for "Lvl: Town"
wait_for "T 1"
expect_contains "$(screen)" "CON 20" "tough preset"

keys "?"
wait_for "Help for the game of Morvu"
wait_for "Moving around"
keys Escape
wait_gone "Help for the game of Morvu"
keys C-r
wait_for "Message history"
wait_for "0: Welcome to Morvu 0.8.0!"
keys Escape
wait_gone "Message history"

quit_game
[ -f "$XDG_CONFIG_HOME/morvu/morvu.ini" ] || fail "morvu.ini was not written"
check_sanitizers
echo ok
