# Drinking and reading: a potion and a scroll found on the levels are picked up, the
# potion is drunk (taking its turns) and the scroll read.
. "$(dirname "$0")/lib.sh"

on_poll() {
    answer_blows
}

# pick_up GLYPH NOUN: takes the first lone item drawn as GLYPH whose cell holds a NOUN;
# true when one was picked up.
pick_up() {
    for cell in $(glyph_cells "$1" | tr ' ' ,); do
        teleport "${cell%,*}" "${cell#*,}"
        keys ,
        settle
        if screen | grep -qF "On the floor"; then
            keys Escape
            settle
            continue
        fi
        if screen | grep -qF "Pick up how many"; then
            keys Enter
            settle
        fi
        if newest | grep -qF "You pick up" && newest | grep -qF "$2"; then
            return 0
        fi
    done
    return 1
}

# use KEY TITLE PATTERN: uses the first item offered by the command KEY until the log
# tells what matches the extended regular expression PATTERN; a question the item
# asks afterwards (what to bless, which glyph...) is declined. An item that asks first
# (a scroll of genocide) is not what the seed is chosen for.
use() {
    settle
    keys "$1"
    wait_for "$2"
    keys Enter
    wait_gone "$2"
    i=0
    while ! screen | tr '\n' ' ' | tr -s ' ' | grep -qE -- "$3"; do
        [ $i -lt 200 ] || fail "not told [$3]: the seed no longer gives an item used at once"
        on_poll
        sleep 0.1
        i=$((i + 1))
    done
    settle
    keys Escape
    settle
}

preset_character
LINES_E2E=40
# A fixed seed, so that the first potion and scroll found are the same in every run, and
# ones that ask nothing before they work.
start_game --seed 1
begin_new_game

# Nothing to drink or read yet: told so, and no time passes.
first_turn=$(turn)
keys q
wait_said "You have nothing to drink."
keys r
wait_said "You have nothing to read."
expect_eq "$(turn)" "$first_turn" "the turn after the refusals"

enter_wizard_mode
keys C-f

potion=""
scroll=""
level=0
while [ -z "$potion" ] || [ -z "$scroll" ]; do
    [ $level -lt 10 ] || fail "no potion and scroll on the levels"
    keys -
    level=$((level + 1))
    wait_for "Lvl: D$level"
    settle
    [ -n "$potion" ] || { pick_up '!' potion && potion=yes; }
    [ -n "$scroll" ] || { pick_up '?' scroll && scroll=yes; }
done

drink_turn=$(turn)
use q "Choose an item to drink" "You (drink|use) "
[ $(($(turn) - drink_turn)) -ge 2 ] || fail "drinking took no time: turn $drink_turn to $(turn)"
use r "Choose an item to read" "You read "

quit_game
check_sanitizers
