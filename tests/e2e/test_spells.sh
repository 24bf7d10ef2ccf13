# Spells: a book found on the levels in wizard mode is read until a spell is learnt,
# the spell is chosen from the spell list and cast, and "a" casts it again.
. "$(dirname "$0")/lib.sh"

on_poll() {
    answer_blows
}

learnt=""
carried=0

# try_teleport X Y: the wizard's teleport; false when the cell did not take the
# player (a closed door).
try_teleport() {
    set -- "$1" "$2" $(player_at)
    keys C-t
    wait_for "Choose a position to teleport to."
    move_cursor $(($1 - $3)) $(($2 - $4))
    keys Enter
    settle
    if screen | grep -qF "Choose a position to teleport to."; then
        keys Escape
        settle
        return 1
    fi
    wait_player_at "$1" "$2" 20
}

# read_book N: reads the book in row N of the reading window (books come first);
# true when a spell was mastered. A crumbled book is no longer carried.
read_book() {
    mark=$(newest)
    keys r
    wait_for "Choose an item to read"
    repeat Down "$1"
    keys Enter
    i=0
    while [ $i -lt 300 ]; do
        now=$(newest)
        if [ "$now" != "$mark" ]; then
            case "$now" in
            *"You master the spell"*) return 0 ;;
            *"crumbles to dust"*) carried=$((carried - 1)); return 1 ;;
            *"You cannot understand"* | *"rather not read"*) return 1 ;;
            esac
        fi
        on_poll
        sleep 0.1
        i=$((i + 1))
    done
    fail "no end to reading"
}

# learn_here: picks up the books of the current level and reads the carried ones
# until one is understood.
learn_here() {
    # Closed doors look like books and are looked at too.
    for cell in $(glyph_cells + | tr ' ' ,); do
        try_teleport "${cell%,*}" "${cell#*,}" || continue
        keys ,
        settle
        if screen | grep -qF "On the floor"; then
            keys Escape
            settle
            continue
        fi
        case "$(newest)" in *"You pick up"*) ;; *) continue ;; esac
        carried=$((carried + 1))
        n=0
        while [ $n -lt $carried ]; do
            if read_book $n; then learnt=yes; return; fi
            settle
            n=$((n + 1))
        done
    done
}

preset_character
LINES_E2E=40
start_game --seed 1
begin_new_game
enter_wizard_mode
keys C-f
# Experienced enough for the books of every level.
repeat C-x 12
settle

level=0
while [ -z "$learnt" ]; do
    [ $level -lt 13 ] || fail "no readable book on any level"
    keys -
    level=$((level + 1))
    if [ $level -le 10 ]; then wait_for "Lvl: D$level"; else wait_for "Lvl: V$((level - 10))"; fi
    settle
    learn_here
done
settle

# The spell list shows the learnt spell with its level and knowledge.
keys c
wait_for "Select a spell to cast"
expect_contains "$(screen)" "(Level " "the spell list row"
keys Enter
settle
# Whatever the spell asks for is declined; a spell that asks nothing is cast.
case "$(screen)" in
*"Select a target"* | *"Point to the center"* | *"Where do you want"* | *"Choose"* | *"Select a position"* | *"What do you want"*)
    keys Escape
    ;;
esac
settle
said "You cast" || said "You lack the power" || said "It didn't work!" || fail "nothing cast"

# Repeating goes straight to the same spell, without the list.
keys a
settle
expect_eq "$(screen | grep -c 'Select a spell to cast')" 0 "the list after repeating"
case "$(screen)" in
*"Select a target"* | *"Point to the center"* | *"Where do you want"* | *"Choose"* | *"Select a position"* | *"What do you want"*)
    keys Escape
    settle
    ;;
esac

quit_game
check_sanitizers
