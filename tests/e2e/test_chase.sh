# Monsters about the player: townsfolk walking, a monster on the caverns' levels that
# notices the player and chases, looked at with ";", and that follows down the stairs;
# travel around a building, and travel stopped by a monster in view.
. "$(dirname "$0")/lib.sh"

# The whole script stays well inside the test's time limit.
deadline=$(($(date +%s) + 240))
in_time() {
    [ "$(date +%s)" -lt $deadline ] || fail "out of time: $*"
}

# Monsters that catch the player strike; the wizard lives on.
on_poll() {
    answer_blows
}

# all_at CHAR: the sorted cells holding CHAR.
all_at() {
    map_rows | LC_ALL=C awk -v c="$1" '
        { for (x = 1; x <= 67; x++) if (substr($0, x, 1) == c) print x - 1, NR - 1 }' | sort
}

# rest: one turn spent with ".", waited for on the clock.
rest() {
    before=$(turn)
    keys .
    turn_passed "$before" || fail "a turn of rest did not pass"
}

# step KEY: one step of walking, waited for on the clock; fails when it took no turn.
step() {
    before=$(turn)
    keys "$1"
    turn_passed "$before"
}

# direction_key DX DY: the key of a step by DX, DY (each -1, 0 or 1).
direction_key() {
    case "$1 $2" in
    "-1 -1") echo y ;; "0 -1") echo k ;; "1 -1") echo u ;;
    "-1 0") echo h ;; "1 0") echo l ;;
    "-1 1") echo b ;; "0 1") echo j ;; "1 1") echo n ;;
    esac
}

# Monster glyphs on the caverns' levels: letters, but for fixtures drawn as letters.
monster_glyphs='abcdefghijklmnopqrstvwxyzACDEFGHJKLMNPQRSTUVWXYZ'

# chase_spots: "mx,my,sx,sy" for monsters with a cell 2 to 4 steps from them along a
# clear straight line of floor, where they will see a player standing; only cells with a
# short way to the stairs down that leads away from the monster, the nearest first.
chase_spots() {
    map_rows | LC_ALL=C awk -v mons="$monster_glyphs" '
        { row[NR - 1] = $0 }
        function at(x, y) { return (y < 0 || y > 16 || x < 0 || x > 66) ? "#" : substr(row[y], x + 1, 1) }
        END {
            split("0 -1 0 1 -1 0 1 0", d, " ")
            # Steps to the stairs from every cell, the monsters being no lasting obstacle.
            head = tail = 0
            for (y = 0; y < 17; y++)
                for (x = 0; x < 67; x++)
                    if (at(x, y) == ">") { qx[tail] = x; qy[tail] = y; tail++; far[x, y] = 0 }
            while (head < tail) {
                x = qx[head]; y = qy[head]; head++
                for (i = 1; i <= 8; i += 2) {
                    nx = x + d[i]; ny = y + d[i + 1]; c = at(nx, ny)
                    if ((nx, ny) in far || c == "#" || c == "+" || c == "^" || c == " ")
                        continue
                    far[nx, ny] = far[x, y] + 1
                    qx[tail] = nx; qy[tail] = ny; tail++
                }
            }
            for (y = 0; y < 17; y++)
                for (x = 0; x < 67; x++) {
                    if (!index(mons, at(x, y)))
                        continue
                    for (i = 1; i <= 8; i += 2)
                        for (n = 1; n <= 4; n++) {
                            sx = x + n * d[i]; sy = y + n * d[i + 1]
                            if (at(sx, sy) != ".")
                                break
                            if (n >= 2 && (sx, sy) in far && far[sx, sy] <= 40 && far[x, y] > far[sx, sy]) {
                                print far[sx, sy], x "," y "," sx "," sy
                                break
                            }
                        }
                }
        }' | sort -n | cut -d' ' -f2
}

# adjacent_monster: "x y glyph" of a monster beside the player, if any.
adjacent_monster() {
    set -- $(player_at)
    map_rows | LC_ALL=C awk -v px="$1" -v py="$2" -v mons="$monster_glyphs" '
        { row[NR - 1] = $0 }
        END {
            for (y = py - 1; y <= py + 1; y++)
                for (x = px - 1; x <= px + 1; x++) {
                    if (y < 0 || y > 16 || x < 0 || x > 66 || (x == px && y == py))
                        continue
                    c = substr(row[y], x + 1, 1)
                    if (index(mons, c)) { print x, y, c; exit }
                }
        }'
}

# path_keys CHAR: the walking keys of a shortest way from the player to the nearest
# cell holding CHAR, around walls, doors, traps and monsters; nothing when there is none.
path_keys() {
    set -- "$1" $(player_at)
    map_rows | LC_ALL=C awk -v goal="$1" -v px="$2" -v py="$3" -v mons="$monster_glyphs" '
        { row[NR - 1] = $0 }
        function at(x, y) { return (y < 0 || y > 16 || x < 0 || x > 66) ? "#" : substr(row[y], x + 1, 1) }
        END {
            split("0 -1 k 0 1 j -1 0 h 1 0 l", d, " ")
            head = 0; tail = 0
            qx[tail] = px; qy[tail] = py; tail++
            seen[px, py] = 1
            while (head < tail) {
                x = qx[head]; y = qy[head]; head++
                if (at(x, y) == goal) {
                    out = ""
                    while (x != px || y != py) {
                        k = how[x, y]
                        out = k " " out
                        for (i = 1; i <= 12; i += 3)
                            if (d[i + 2] == k) { x -= d[i]; y -= d[i + 1] }
                    }
                    print out
                    exit
                }
                for (i = 1; i <= 12; i += 3) {
                    nx = x + d[i]; ny = y + d[i + 1]; c = at(nx, ny)
                    if ((nx, ny) in seen || c == "#" || c == "+" || c == "^" || c == " " || index(mons, c))
                        continue
                    seen[nx, ny] = 1; how[nx, ny] = d[i + 2]
                    qx[tail] = nx; qy[tail] = ny; tail++
                }
            }
        }'
}

preset_character
start_game -N --seed 1
begin_new_game
enter_wizard_mode
keys C-f C-l
settle

# Townsfolk go about their business while the player waits.
set -- $(player_at)
home_x=$1 home_y=$2
[ "$(all_at @ | wc -l)" -gt 1 ] || fail "no townsfolk to be seen"
town_before=$(all_at @)
for n in 1 2 3 4 5; do rest; done
expect_eq "$(player_at)" "$home_x $home_y" "the player while resting"
[ "$(all_at @)" != "$town_before" ] || fail "no townsperson moved in five turns"

# Travel to the far side of a building: the way goes around it. The line crosses the
# building's inside, walls on both of its sides, for along an outer wall a diagonal
# step round the corner is as short as the straight line.
set -- $(map_rows | LC_ALL=C awk -v px="$home_x" -v py="$home_y" '
    { row[NR - 1] = $0 }
    function at(x, y) { return (y < 0 || y > 16 || x < 0 || x > 66) ? "" : substr(row[y], x + 1, 1) }
    END {
        split("0 -1 0 1 -1 0 1 0", d, " ")
        for (i = 1; i <= 8; i += 2) {
            walls = 0
            for (n = 1; n <= 12; n++) {
                x = px + n * d[i]; y = py + n * d[i + 1]
                c = at(x, y)
                if (c == "#") {
                    if (at(x + d[i + 1], y + d[i]) != "#" || at(x - d[i + 1], y - d[i]) != "#") break
                    walls++
                    continue
                }
                if (walls && (c == "." || c == "\"")) { print x, y, n; exit }
                # A townsperson just beyond the building: the cell behind will do.
                if (walls && c == "@") continue
                if (walls || c == "") break
            }
        }
    }')
[ $# -eq 3 ] || fail "no building beside the player's home to travel around"
target_x=$1 target_y=$2 straight=$3
start_turn=$(turn)
keys v
wait_for "Choose a destination to travel to."
move_cursor $((target_x - home_x)) $((target_y - home_y))
keys Enter
wait_gone "Choose a destination to travel to."
wait_player_at "$target_x" "$target_y" 150 || fail "travel to $target_x $target_y ended at $(player_at)"
taken=$(($(turn) - start_turn))
[ $taken -gt $((straight + 1)) ] || fail "travel took $taken turns for $straight cells through a wall"

# Down in the caverns: a monster that sees the player comes for it, and when the player
# takes the stairs with the monster at its heels, the monster follows.
keys -- -
wait_for "Lvl: D1"
keys C-l
settle
level=1
chased=0
followed=0
# The caverns end at D10, one below the last level searched.
while [ $followed -eq 0 ] && [ $level -le 9 ]; do
    in_time "looking for a monster to chase the player"
    tried=0
    for spot in $(chase_spots); do
        [ $tried -lt 4 ] && [ $followed -eq 0 ] || break
        in_time "waiting for a monster to chase the player"
        IFS=, read -r mx my sx sy <<EOF
$spot
EOF
        # The monster may have moved since the screen was read.
        [ "$(map_rows | sed -n "$((my + 1))p" | cut -c$((mx + 1)))" != "." ] || continue
        tried=$((tried + 1))
        teleport "$sx" "$sy"
        n=0
        while [ -z "$(adjacent_monster)" ] && [ $n -lt 12 ]; do
            rest
            n=$((n + 1))
        done
        [ -n "$(adjacent_monster)" ] || { echo "note: no monster came near"; continue; }
        set -- $(adjacent_monster) $(player_at)
        glyph=$3

        # Looked at, the monster beside the player is described by its kind's name; one
        # that came for the player is attacking.
        keys '\;'
        wait_for "Choose a position to examine"
        keys "$(direction_key $(($1 - $4)) $(($2 - $5)))"
        i=0
        while ! said "hp)" && [ $i -lt 30 ]; do sleep 0.1; i=$((i + 1)); done
        text=$(screen | tr '\n' ' ' | tr -s ' ')
        keys Escape
        wait_gone "Choose a position to examine"
        name=$(printf '%s' "$text" | grep -o '[a-z]*, [a-z]* [A-Za-z ]* (' | head -n 1 | sed 's/^[a-z]*, [a-z]* //; s/ ($//')
        [ -n "$name" ] || fail "no monster's name in the look at [$glyph]: $text"
        if [ -n "${MORVU_SOURCE:-}" ]; then
            expect_contains "$(grep -F "N_(\"$name\")" "$MORVU_SOURCE/src/monsters/monsters.h")" "L'$glyph'" \
                "the kind of [$name] looked at"
        fi
        case "$text" in
        *", attacking $name"*) chased=1 ;;
        *) echo "note: the $name beside the player is not attacking"; continue ;;
        esac

        # With the monster in view, travel does not even start.
        set -- $(player_at)
        before=$(turn)
        keys v
        wait_for "Choose a destination to travel to."
        keys '>'
        keys Enter
        wait_gone "Choose a destination to travel to."
        settle
        expect_eq "$(player_at)" "$1 $2" "the player after travel with a monster in view"
        expect_eq "$(turn)" "$before" "the turns after travel with a monster in view"

        # Walked to the stairs down, the monster on its heels.
        path=$(path_keys '>')
        set -- $path
        [ $# -gt 0 ] && [ $# -le 40 ] || { echo "note: no short way to the stairs ($# steps)"; continue; }
        lost=0
        for key in $path; do
            in_time "walking to the stairs"
            at=$(player_at)
            step "$key" && [ "$(player_at)" != "$at" ] || { lost=1; break; }
        done
        [ $lost -eq 0 ] || { echo "note: the way to the stairs was blocked"; continue; }
        n=0
        while [ -z "$(adjacent_monster)" ] && [ $n -lt 3 ]; do
            rest
            n=$((n + 1))
        done
        [ -n "$(adjacent_monster)" ] || { echo "note: the monster was left behind"; continue; }
        # A monster still beside the player after a turn on the stairs keeps to it.
        rest
        [ -n "$(adjacent_monster)" ] || { echo "note: the monster left the player"; continue; }
        keys '>'
        level=$((level + 1))
        wait_for "Lvl: D$level"
        n=0
        while ! said "squeezes past down" && ! said "comes down" && [ $n -lt 12 ]; do
            rest
            n=$((n + 1))
        done
        { said "squeezes past down" || said "comes down"; } && followed=1
        [ $followed -eq 1 ] || echo "note: the monster did not follow down the stairs"
        # The spots read above lie on the level left behind.
        break
    done
    if [ $followed -eq 0 ]; then
        [ $level -lt 9 ] || break
        level=$((level + 1))
        keys -- -
        wait_for "Lvl: D$level"
        keys C-l
        settle
    fi
done
[ $chased -eq 1 ] || fail "no monster came for the player on D1 to D$level"
[ $followed -eq 1 ] || fail "no monster followed the player down the stairs"

quit_game
check_sanitizers
echo ok
