# Exploring D1 of a seeded game with the explore key until nothing is left, then the
# journey it offers to the stairs down.
. "$(dirname "$0")/lib.sh"

on_poll() {
    answer_blows
}

# The remembered cells of the map: every drawn character but blanks.
known_cells() {
    map_rows | cut -c1-67 | tr -d ' \n' | wc -c
}

# "x y" of the nearest monster letter in view, but for the way back to town at $exit.
nearest_monster() {
    set -- $(player_at) $exit
    map_rows | LC_ALL=C awk -v px="$1" -v py="$2" -v ex="$3" -v ey="$4" '
        { for (x = 1; x <= 67; x++) { c = substr($0, x, 1); at = (x - 1) " " (NR - 1)
            if (c ~ /[A-Za-z]/ && at != px " " py && at != ex " " ey) {
            d = (x - 1 - px) ^ 2 + (NR - 1 - py) ^ 2
            if (best == "" || d < best) { best = d; bx = x - 1; by = NR - 1 } } } }
        END { if (best != "") print bx, by }'
}

# What holds exploring up: low hit points are restored by the wizard; a monster in view
# is fought, approached, or waited for.
meet_threat() {
    set -- $(screen | sed -n 19p | grep -o 'HP *[0-9]*/[0-9]*' | tr -c '0-9\n' ' ')
    if [ -n "$2" ] && [ $(($1 * 2)) -lt "$2" ]; then
        keys "&"
        return
    fi
    monster=$(nearest_monster)
    if [ -n "$monster" ]; then
        # A left click on a monster attacks it or steps towards it along the way there.
        mouse_click 0 $monster
    else
        keys s
    fi
}

# idle: waits until the program reads its next key, answering what a blow asks.
idle() {
    idle_polls=0
    idle_seen=0
    while [ $idle_seen -lt 2 ]; do
        [ $idle_polls -lt 1200 ] || fail "the program never waited for a key"
        sleep 0.05
        on_poll
        if program_waiting; then idle_seen=$((idle_seen + 1)); else idle_seen=0; fi
        idle_polls=$((idle_polls + 1))
    done
}

done_exploring() {
    said "Travel to the way down?" || said "Nothing left to explore here."
}

preset_character
start_game --seed 2
begin_new_game
# The wizard's levels and healing win the fights on the way, which are not what is tested.
enter_wizard_mode
repeat C-x 8
keys "&"
settle
# The way to D1: the caverns entrance, by its glyph.
enter_caverns
settle
exit=$(player_at)
known_before=$(known_cells)

presses=0
refused=0
until done_exploring; do
    [ $presses -lt 400 ] || fail "exploring did not end"
    # A trap door below D1 is climbed back by the wizard.
    until screen | grep -qF "Lvl: D1"; do
        keys +
        idle
    done
    t=$(turn)
    keys e
    idle
    if [ "$(turn)" = "$t" ] && ! done_exploring; then
        # Nothing moved: a monster in view or low hit points hold exploring up.
        refused=$((refused + 1))
        [ $refused -lt 50 ] || fail "exploring stays refused"
        ! said "The way on leads over a known trap." || fail "a known trap blocks the way on"
        meet_threat
        idle
    else
        refused=0
    fi
    presses=$((presses + 1))
done
wait_for "Travel to the way down?"
known_after=$(known_cells)
[ "$known_after" -gt $((known_before * 2)) ] || fail "explored only $known_after cells of the map, from $known_before"
glyph_cells ">" | grep -q . || fail "no stairs down on the explored map"

# Yes: the journey to the stairs, taken up again after a monster in view stopped it.
stairs=$(glyph_cells ">" | head -n 1)
keys y
idle
journeys=0
until [ "$(player_at)" = "$stairs" ]; do
    [ $journeys -lt 50 ] || fail "the journey to the stairs at $stairs ended at $(player_at)"
    meet_threat
    idle
    keys V
    idle
    journeys=$((journeys + 1))
done
keys ">"
wait_for "Lvl: D2"

quit_game
check_sanitizers
echo ok
