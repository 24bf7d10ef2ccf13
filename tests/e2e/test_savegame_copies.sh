# Two copies on one user directory: the copy started first holds the lock from its first
# game on, autosave or not, and a second is refused whichever of them runs with -N.
. "$(dirname "$0")/lib.sh"

save="$XDG_CONFIG_HOME/morvu/morvu.sav"
# walk_on: spends turns until the game turn has moved past the first.
walk_on() {
    i=0
    while [ "$(turn)" -le 1 ]; do
        [ $i -lt 40 ] || fail "the turn does not move on"
        keys s
        settle
        i=$((i + 1))
    done
}

preset_character
start_game -N --seed 1
begin_new_game
[ ! -e "$save" ] || fail "a game without autosave saved at its start"
second_copy
second_copy -N
walk_on
keys C-s
expect_eq "$(wait_exit)" 0 "status after saving and leaving"
[ -s "$save" ] || fail "no saved game after Ctrl-S"

start_game
to_menu "a) Continue saved Game"
second_copy -N
keys a
wait_for "Welcome back to Morvu 0.8.0!"
quit_game
[ ! -e "$save" ] || fail "the saved game outlived the end of the game"

check_sanitizers
echo ok
