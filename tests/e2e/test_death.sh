# The end of a game: a wizard poisoned by a foul fountain is asked "Really die?", lives
# on after "no" and dies after "yes"; the main menu then offers a new game, and a key
# typed while dying does not start it.
. "$(dirname "$0")/lib.sh"

# The first cell of the map area showing CHAR, as "x y".
map_cell() {
    screen | head -n 17 | LC_ALL=C awk -v want="$1" '
        { x = index($0, want); if (x) { print x - 1, NR - 1; exit } }'
}

player_at() {
    map_cell @
}

# The game turn of the status line.
turn() {
    screen | sed -n 19p | sed -n 's/.*T \([0-9][0-9]*\).*/\1/p'
}

repeat() {
    n=$2
    out=""
    while [ "$n" -gt 0 ]; do
        out="$out $1"
        n=$((n - 1))
    done
    [ -z "$out" ] || keys $out
}

# teleport X Y: the wizard's teleport, with the cursor walked from the player.
teleport() {
    set -- "$1" "$2" $(player_at)
    keys C-t
    wait_for "Choose a position to teleport to."
    dx=$(($1 - $3))
    dy=$(($2 - $4))
    if [ $dx -gt 0 ]; then repeat l $dx; else repeat h $((-dx)); fi
    if [ $dy -gt 0 ]; then repeat j $dy; else repeat k $((-dy)); fi
    keys Enter
    wait_gone "Choose a position to teleport to."
}

# Washes at the fountain, one turn at a time, until the game asks whether to die.
wash_until_asked() {
    i=0
    while [ $i -lt 600 ]; do
        if screen | grep -qF "Really die?"; then
            return 0
        fi
        t=$(turn)
        keys F
        j=0
        while [ "$(turn)" = "$t" ] && [ $j -lt 100 ] && ! screen | grep -qF "Really die?"; do
            sleep 0.05
            j=$((j + 1))
        done
        i=$((i + 1))
    done
    fail "the foul water never killed"
}

# At this difficulty the first drop of poison is deadly.
mkdir -p "$XDG_CONFIG_HOME/morvu"
printf '[morvu]\nname=Tester\ngender=f\nstats=a\ndifficulty=60\n' > "$XDG_CONFIG_HOME/morvu/morvu.ini"
start_game -w
wait_for "Welcome to the game of Morvu!"
keys Escape
wait_for "a) New Game"
keys a
wait_for "Welcome to Morvu 0.8.0!"
keys C-f

# The deepest level with a fountain to be seen, where the water is at its foulest.
fountain=0
level=0
while [ $level -lt 10 ]; do
    keys -- -
    level=$((level + 1))
    wait_for "Lvl: D$level"
    keys C-l
    sleep 0.2
    [ -n "$(map_cell '{')" ] && fountain=$level
done
[ $fountain -gt 0 ] || fail "no fountain on any cavern level"
while [ $level -gt $fountain ]; do
    keys +
    level=$((level - 1))
    wait_for "Lvl: D$level"
done
keys C-l
sleep 0.2
set -- $(map_cell '{')
teleport "$1" "$2"

wash_until_asked
expect_contains "$(screen | tr '\n' ' ' | tr -s ' ')" "You die..." "the death message"
keys n
wait_gone "Really die?"
wait_for "WIZARD MODE. You stay alive."

# Dying for good, with a key typed at once after the answer: it belongs to the
# game that ended and must not start the next one.
wash_until_asked
keys y a
wait_for "a) New Game"
sleep 1
expect_contains "$(screen)" "a) New Game" "the main menu, still waiting after the death"

keys a
wait_gone "a) New Game"
wait_for "Welcome to Morvu 0.8.0!"
quit_game
check_sanitizers
