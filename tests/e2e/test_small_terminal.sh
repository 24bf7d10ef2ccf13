# A terminal smaller than the map asks to be enlarged; 80 x 24 plays.
. "$(dirname "$0")/lib.sh"

mkdir -p "$XDG_CONFIG_HOME/morvu"
printf '[morvu]\nname=Kim\ngender=m\nstats=a\n' > "$XDG_CONFIG_HOME/morvu/morvu.ini"

COLUMNS_E2E=80 LINES_E2E=24 start_game --seed 1
wait_for "Welcome to the game of Morvu!"
keys Escape
wait_for "a) New Game"
keys a
wait_for "Lvl: Town"
wait_for "Kim"
expect_contains "$(screen)" "Welcome to Morvu 0.8.0!" "message area on 80 x 24"

tmux resize-window -t "$session" -x 60 -y 15
wait_for "Please enlarge the terminal to at least 78 x 21"
tmux resize-window -t "$session" -x 90 -y 25
wait_for "Lvl: Town"

quit_game
check_sanitizers
echo ok
