# Firing: a launcher and its ammunition found on the levels are wielded and put into
# the quiver, shot at a monster until it dies, and the shots that did not break are
# picked up again from where it fell.
. "$(dirname "$0")/lib.sh"

on_poll() {
    answer_blows
}

# since MARK: the log's rows above the row MARK, the entries logged after it.
since() {
    screen | sed -n '21,$p' | awk -v mark="$1" '$0 == mark { exit } { print }'
}

# here: what lies on the player's cell, as ":" tells in the newest log entry. The
# entry grows while no time passes; a turn of rest starts a new one before it fills
# the tall log.
here() {
    if [ "$(newest | wc -c)" -gt 900 ]; then
        keys .
        settle
    fi
    before=$(newest)
    keys :
    i=0
    while [ "$(newest)" = "$before" ] && [ $i -lt 50 ]; do
        sleep 0.1
        i=$((i + 1))
    done
    after=$(newest)
    echo "${after#"$before"}" | grep -o 'You see [^.]* here\.' | tail -n 1
}

# The class a launcher or its ammunition belongs to: "bow", "sling" or "crossbow";
# and the pattern of the names of each class.
launcher_of() {
    case "$1" in
    *crossbow*) echo crossbow ;;
    *sling\ bullet* | *pebble*) ;;
    *sling*) echo sling ;;
    *bow*) echo bow ;;
    esac
}
ammo_of() {
    case "$1" in
    *bolt*) echo crossbow ;;
    *sling\ bullet* | *pebble*) echo sling ;;
    *arrow*) echo bow ;;
    esac
}
launcher_pattern() {
    case "$1" in
    crossbow) echo 'crossbow' ;;
    sling) echo 'sling( [+-][0-9]+)? *$' ;;
    bow) echo '(^|[^s])bow( [+-][0-9]+)? *$' ;;
    esac
}
ammo_pattern() {
    case "$1" in
    crossbow) echo 'bolt' ;;
    sling) echo 'sling bullet|pebble' ;;
    bow) echo 'arrow' ;;
    esac
}

# choose TITLE PATTERN [KEY]: in the item window titled TITLE, moves the selection to
# the first item matching the extended regular expression PATTERN and takes it with
# KEY (Enter).
choose() {
    wait_for "$1"
    downs=$(screen | LC_ALL=C awk -v title="$1" -v want="$2" '
        index($0, title) { inside = 1; next }
        inside && /└/ { exit }
        inside {
            text = $0
            sub(/^[^│]*│/, "", text)
            sub(/│[^│]*$/, "", text)
            if (text ~ /^───/) next
            if (text ~ want) { print n + 0; found = 1; exit }
            n++
        }
        END { if (!found) print -1 }')
    [ "$downs" -ge 0 ] || fail "nothing like [$2] offered in [$1]"
    repeat Down "$downs"
    keys "${3:-Enter}"
}

launchers=" "
ammo=" "
ready=""

# gather: picks up, on the current level, each lone launcher or stack of ammunition
# of a class not yet carried, until a launcher and its ammunition are both carried.
gather() {
    # An open door looks like ammunition and is looked at too.
    for cell in $(glyph_cells "('" | tr ' ' ,); do
        teleport "${cell%,*}" "${cell#*,}"
        seen=$(here)
        case "$seen" in *" and "*) continue ;; esac
        l=$(launcher_of "$seen")
        a=$(ammo_of "$seen")
        if [ -n "$l" ] && [ "${launchers#* $l }" = "$launchers" ]; then
            launchers="$launchers$l "
        elif [ -n "$a" ] && [ "${ammo#* $a }" = "$ammo" ]; then
            ammo="$ammo$a "
        else
            continue
        fi
        keys ,
        settle
        if screen | grep -qF "Pick up how many"; then
            keys Enter
        fi
        wait_said "You pick up"
        settle
        for class in bow sling crossbow; do
            case "$launchers" in *" $class "*) ;; *) continue ;; esac
            case "$ammo" in *" $class "*) ready=$class; return ;; esac
        done
    done
}

# monster_beside: "x y key" of a floor cell beside the monster nearest to the player
# and the step from there onto the monster (the letters of fixtures left out).
monster_beside() {
    set -- $(player_at)
    map_rows | LC_ALL=C awk -v px="$1" -v py="$2" '
        { row[NR - 1] = $0 }
        END {
            split("-1 -1 n 0 -1 j 1 -1 b -1 0 l 1 0 h -1 1 u 0 1 k 1 1 y", d, " ")
            best = -1
            for (y = 0; y < 17; y++)
                for (x = 0; x < 67; x++) {
                    c = substr(row[y], x + 1, 1)
                    if (c !~ /[A-Za-z]/ || index("IOu", c) || (x == px && y == py))
                        continue
                    for (i = 1; i <= 24; i += 3) {
                        fx = x + d[i]; fy = y + d[i + 1]
                        if (fy < 0 || fy > 16 || substr(row[fy], fx + 1, 1) != ".")
                            continue
                        dist = (fx - px) * (fx - px) + (fy - py) * (fy - py)
                        if (best < 0 || dist < best) { best = dist; out = fx " " fy " " d[i + 2] }
                    }
                }
            if (best >= 0) print out
        }'
}

preset_character
LINES_E2E=40
# A fixed seed, so that the levels surely hold a launcher with its ammunition.
start_game --seed 1
begin_new_game
enter_wizard_mode
keys C-f

# Down the levels until a launcher and its ammunition are found.
level=0
while [ -z "$ready" ]; do
    [ $level -lt 13 ] || fail "no launcher with its ammunition on any level"
    keys -
    level=$((level + 1))
    if [ $level -le 10 ]; then wait_for "Lvl: D$level"; else wait_for "Lvl: V$((level - 10))"; fi
    settle
    gather
done

# The launcher is wielded; then its ammunition goes into the quiver.
keys W
choose "Choose an item to equip" "$(launcher_pattern "$ready")"
wait_said "You now wield"
settle
keys W
choose "Choose an item to equip" "$(ammo_pattern "$ready")"
wait_said "into your quiver."
settle
keys Tab
wait_for "Worn equipment"
expect_contains "$(screen)" "In quiver:" "the quiver line"
keys Escape
wait_gone "Worn equipment"

# Back on D1, where the monsters are weak, and a few levels stronger, so that shots
# hit.
while [ $level -gt 1 ]; do
    keys +
    level=$((level - 1))
done
wait_for "Lvl: D1"
settle
repeat C-x 10
settle

# Shots at the nearest monster, from beside it, until one dies; a step onto its cell
# takes up again what was shot there and did not break.
picked=""
rounds=0
while [ -z "$picked" ]; do
    [ $rounds -lt 60 ] || fail "no shot picked up again after $rounds rounds"
    rounds=$((rounds + 1))
    set -- $(monster_beside)
    [ $# -eq 3 ] || { keys -; level=$((level + 1)); wait_for "Lvl: D$level"; settle; continue; }
    teleport "$1" "$2"
    step=$3
    keys f
    wait_for "Select a target"
    keys Enter
    settle
    case "$(newest)" in
    *"You fire"*) ;;
    *"You have no ammunition"*) fail "all shots gone without one picked up" ;;
    *) continue ;;
    esac
    keys '&'
    if newest | grep -qF "dies!"; then
        mark=$(screen | sed -n 21p)
        keys "$step"
        settle
        if since "$mark" | grep -qF "You pick up"; then
            picked=yes
            continue
        fi
        # Not taken up by itself (a monster in view): picked up by hand.
        keys ,
        settle
        if screen | grep -qF "On the floor"; then
            if screen | grep -qE "$(ammo_pattern "$ready")"; then
                choose "On the floor" "$(ammo_pattern "$ready")" ,
                settle
            else
                keys Escape
                settle
            fi
        fi
        if screen | grep -qF "Pick up how many"; then
            keys Enter
            settle
        fi
        if since "$mark" | grep -qF "You pick up"; then
            picked=yes
        fi
        if screen | grep -qF "On the floor"; then
            keys Escape
            settle
        fi
    fi
done
keys Tab
wait_for "Worn equipment"
expect_contains "$(screen)" "In quiver:" "the shots back in the quiver"
keys Escape
wait_gone "Worn equipment"

quit_game
check_sanitizers
