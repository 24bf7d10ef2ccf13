# Items on the levels: the pack window, picking up gold, one item and a pile, dropping,
# a container opened and emptied, and dropped gold picked up by itself in town.
. "$(dirname "$0")/lib.sh"

# Monsters about may strike while the player drops or opens things; every wait answers
# what a blow asks.
on_poll() {
    answer_blows
}

# The map's cells as the screen shows them: map_cells CHARS prints "x y nx ny key" for
# the first cell holding one of CHARS with a floor cell beside it, the key being the
# step from that floor cell onto it.
map_cells() {
    screen | head -n 17 | LC_ALL=C awk -v want="$1" '
        { row[NR - 1] = $0 }
        END {
            split("0 -1 k 0 1 j -1 0 h 1 0 l", d, " ")
            for (y = 0; y < 17; y++)
                for (x = 0; x < 67; x++) {
                    if (!index(want, substr(row[y], x + 1, 1)))
                        continue
                    for (i = 1; i <= 12; i += 3) {
                        nx = x - d[i]; ny = y - d[i + 1]
                        if (ny >= 0 && ny < 17 && nx >= 0 && substr(row[ny], nx + 1, 1) == ".") {
                            print x, y, nx, ny, d[i + 2]
                            exit
                        }
                    }
                }
        }'
}

# pick_up_here: "," on the player's cell; where other items lie there too, the
# floor window opens and its first row (coins sort first) is taken.
pick_up_here() {
    keys ,
    settle
    if screen | grep -qF "On the floor"; then
        keys ,
        settle
    fi
    if screen | grep -qF "Pick up how many"; then
        keys Enter
    fi
}

preset_character
# A fixed seed, so that the game is the same from run to run.
start_game --seed 1
begin_new_game

# The pack, sorted by type under header lines, with the selected item's details.
keys i
wait_for "Inventory - 4.60 kg of"
expect_contains "$(screen)" "Armour" "the armour header"
expect_contains "$(screen)" "an uncursed leather armour +1" "the armour worn"
expect_contains "$(screen)" "an uncursed dagger +0" "the dagger wielded"
wait_for "Item details"
expect_contains "$(screen)" "Material: leather" "the details of the first item"
keys Escape
wait_gone "Item details"

# Gold is picked up by itself once chosen.
keys C-a
wait_for "Configure auto pick-up"
keys '$' Enter
wait_said "Auto-pickup is enabled for coins."

enter_wizard_mode
keys -- -
wait_for "Lvl: D1"
keys C-f C-l
wait_for "T 2"

# Gold taken up by hand here, where monsters may be watching.
set -- $(map_cells '$')
[ $# -eq 5 ] || fail "no gold to be seen on D1"
settle
teleport "$1" "$2"
pick_up_here
wait_said "gold pieces."
wait_gone "picking up"
if screen | grep -qF "On the floor"; then
    keys Escape
    wait_gone "On the floor"
fi
settle

# Up in town, where the townsfolk are no threat, dropped gold comes back by itself:
# the player stands on the caverns' entrance with the path to the north.
keys +
wait_for "Lvl: Town"
settle
keys d
wait_for "Choose an item to drop"
keys '$' Enter
wait_for "Drop how many coins?"
keys Enter
wait_said "You drop"
wait_gone "dropping"
# picked_up: how often the log tells of something picked up.
picked_up() {
    screen | tr '\n' ' ' | tr -s ' ' | grep -o "You pick up" | wc -l
}
# wait_picked_up COUNT: waits up to ten seconds for more than COUNT pick-ups.
wait_picked_up() {
    i=0
    while [ "$(picked_up)" -le "$1" ] && [ $i -lt 100 ]; do
        on_poll
        sleep 0.1
        i=$((i + 1))
    done
    [ $i -lt 100 ]
}
before=$(picked_up)
t=$(turn)
keys k
wait_turn_past "$t"
keys j
# A monster that followed the player up is a threat in view, which rightly stops it.
if ! wait_picked_up "$before"; then
    case "$(screen | tr '\n' ' ' | tr -s ' ')" in
    *" you."* | *"hits you"* | *"shoots"*) echo "note: a monster followed to town; no auto-pickup under attack" ;;
    *) fail "the dropped gold was not picked up by itself" ;;
    esac
    # The gold is wanted below: taken up by hand.
    settle
    before=$(picked_up)
    pick_up_here
    wait_picked_up "$before" || fail "the dropped gold could not be picked up by hand"
fi
keys -- -
wait_for "Lvl: D1"
settle
# The map is read once the redrawn screen is still.
keys C-l
settle

# One item picked up with ",", then laid down with the gold into a pile.
set -- $(map_cells '[!?=+*')
[ $# -eq 5 ] || fail "no item to be seen on D1"
settle
teleport "$1" "$2"
# A stack asks how many; the whole stack is the answer offered.
pick_up_here
wait_said "You pick up"
wait_gone "picking up"
if screen | grep -qF "On the floor"; then
    keys Escape
    wait_gone "On the floor"
fi
settle
keys d
wait_for "Choose an item to drop"
keys '$' Enter
wait_for "Drop how many coins?"
keys Enter
wait_said "gold pieces."
wait_said "You drop"
settle
keys d
wait_for "Choose an item to drop"
keys Enter
wait_gone "Choose an item to drop"
settle
keys ,
wait_for "On the floor"
expect_contains "$(screen)" "(,) get" "the pile's actions"
keys a
wait_gone "On the floor"

# A container on one of the levels below, opened where it stands and emptied.
found=0
level=1
while [ $found -eq 0 ]; do
    set -- $(map_cells ']')
    if [ $# -eq 5 ]; then
        settle
        teleport "$1" "$2"
        # The log still shows the empty ones of the levels above.
        empties=$(screen | tr '\n' ' ' | tr -s ' ' | grep -o "is empty\." | wc -l)
        keys o
        i=0
        while [ $i -lt 100 ]; do
            if screen | grep -qF "(a)ll"; then
                found=1
                break
            fi
            on_poll
            if [ "$(screen | tr '\n' ' ' | tr -s ' ' | grep -o "is empty\." | wc -l)" -gt "$empties" ]; then
                break
            fi
            sleep 0.1
            i=$((i + 1))
        done
    fi
    if [ $found -eq 0 ] && [ $level -lt 10 ]; then
        level=$((level + 1))
        settle
        keys -- -
        wait_for "Lvl: D$level"
        keys C-l
        settle
    elif [ $found -eq 0 ]; then
        break
    fi
done
[ $found -eq 1 ] || fail "no container with content on D1 to D10"
keys a
wait_said "into your pack."
wait_gone "(a)ll"
settle

quit_game
check_sanitizers
echo ok
