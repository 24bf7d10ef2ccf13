# A death outside wizard mode: the memorial is shown, saved into the documents folder
# and found there; the hall of fame lists the game from the main menu and on the command
# line. A wizard's game that ends adds nothing.
. "$(dirname "$0")/lib.sh"

# The memorial window of a death: its title by the cause.
dead() {
    screen | grep -qE 'R\. I\. P\.|In Memoriam'
}

# Fights what comes near and waits otherwise, stepping aside now and then, until dead.
fight_until_dead() {
    i=0
    quiet=0
    while [ $i -lt 2000 ]; do
        dead && return 0
        t=$(turn)
        k=$(attack_key)
        if [ -n "$k" ]; then
            quiet=0
            keys "$k"
        elif [ $quiet -ge 40 ]; then
            quiet=0
            keys "$(step_aside_key "$i")"
        else
            quiet=$((quiet + 1))
            keys s
        fi
        turn_passed "$t" || true
        i=$((i + 1))
    done
    fail "no monster ever killed the player"
}

# At this difficulty every blow is deadly. Documents go to a folder of their own.
mkdir -p "$XDG_CONFIG_HOME/morvu"
printf '[morvu]\nname=Tester\ngender=f\nstats=a\ndifficulty=250\n' > "$XDG_CONFIG_HOME/morvu/morvu.ini"
printf 'XDG_DOCUMENTS_DIR="$HOME/Papers"\n' > "$XDG_CONFIG_HOME/user-dirs.dirs"
docs="$HOME/Papers"

# Without wizard mode the way down is walked: travel to the cavern entrance, then down.
# A fixed seed, so that the way and the monsters on D1 are the same in every run.
start_game --seed 3
begin_new_game
set -- $(glyph_cells O)
[ $# -eq 2 ] || fail "no cavern entrance in town"
entry_x=$1 entry_y=$2
set -- $(player_at)
keys v
wait_for "Choose a destination to travel to."
move_cursor $((entry_x - $1)) $((entry_y - $2))
keys Enter
wait_gone "Choose a destination to travel to."
i=0
until wait_player_at "$entry_x" "$entry_y" 100; do
    [ $i -lt 5 ] || fail "travel to the cavern entrance ended at $(player_at)"
    keys V
    i=$((i + 1))
done
keys ">"
wait_for "Lvl: D1"
fight_until_dead

wait_said "Tester (f), "
# Paged through to its end, the memorial shows its sections.
sections=""
i=0
while [ $i -lt 40 ]; do
    sections="$sections $(screen | grep -o -- '-- [A-Z][A-Za-z ]* ---')"
    case "$sections" in *"-- Last messages ---"*) break ;; esac
    keys NPage
    settle
    i=$((i + 1))
done
for title in "The current level" "Attributes" "Creatures vanquished" "Last messages"; do
    expect_contains "$sections" "-- $title ---" "the memorial's sections"
done
keys Escape
wait_for "Do you want to save a memorial file for your character?"
keys y
wait_for "Enter filename:"
wait_for "Tester.txt"
keys Enter
wait_for "Memorial saved"
wait_said "$docs/Tester.txt"
keys Escape
wait_for "a) New Game"

[ -f "$docs/Tester.txt" ] || fail "no memorial in $docs"
memorial=$(cat "$docs/Tester.txt")
expect_contains "$memorial" "Tester (f), " "the memorial's first line"
expect_contains "$memorial" "-- Creatures vanquished" "the memorial's sections"
expect_contains "$memorial" " 1) " "the memorial's hall of fame"
grep -q '`' "$docs/Tester.txt" && fail "mark-up left in the memorial"
[ "$(grep -c "$(printf '\r')\$" "$docs/Tester.txt")" = "$(wc -l < "$docs/Tester.txt")" ] ||
    fail "a memorial line without CR LF"
awk 'length($0) > 79 && index(substr($0, 3), " ") { exit 1 }' "$docs/Tester.txt" ||
    fail "a memorial line longer than 78 columns"

keys c
wait_for "Morvu Hall of Fame"
expect_contains "$(screen)" " 1) " "the listing from the main menu"
said "Tester (f), " || fail "the death is not listed in the main menu"
keys Escape
wait_for "a) New Game"
keys q
expect_eq "$(wait_exit)" 0 "exit status after quitting from the main menu"

listing=$("$MORVU_BIN" --highscores) || fail "the listing failed"
expect_contains "$listing" "Morvu Hall of Fame" "the listing's heading"
expect_contains "$listing" " 1) " "the listing's entry"
expect_contains "$listing" "Tester (f), " "the listing's entry"
case "$listing" in *'`'*) fail "mark-up in the listing [$listing]" ;; esac

# A wizard that quits ends the program at once, with nothing to enter.
start_game -w --seed 4
begin_new_game
wait_said "Wizard mode has been activated."
quit_game
after=$("$MORVU_BIN" --highscores)
expect_eq "$after" "$listing" "the hall of fame after a wizard's game"
check_sanitizers
