# Two runs of the program with the same seed and the same keys show the same game, and
# another seed shows another.
. "$(dirname "$0")/lib.sh"

preset_character

# play SEED: a new game of that seed, taken to the first cave level and walked about;
# prints the screen at the end.
play() {
    start_game -N --seed "$1"
    begin_new_game
    enter_wizard_mode
    keys -- -
    wait_for "Lvl: D1"
    keys K L J H K w U Y B N K L H J l l k k h h j j
    # The version is told last, after every key before it has been handled.
    keys C-v
    wait_said "Morvu version"
    settle
    screen > "$work/screen.$1.$2"
    quit_game
    check_sanitizers
}

play 42 first
play 42 again
play 43 other
cmp -s "$work/screen.42.first" "$work/screen.42.again" ||
    fail "the same seed gave two games: $(diff "$work/screen.42.first" "$work/screen.42.again")"
cmp -s "$work/screen.42.first" "$work/screen.43.other" && fail "another seed gave the same game"
echo ok
