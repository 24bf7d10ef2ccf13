# Equipment in town: the overview, taking off and wearing the armour with the armour
# class following, putting away and wielding the dagger, and a throw called off.
. "$(dirname "$0")/lib.sh"

# The armour class of the status line.
armour_class() {
    screen | grep -o 'AC: *[0-9]*' | head -n 1 | tr -dc 0-9
}

# wait_ac VALUE: polls until the status line shows the armour class.
wait_ac() {
    i=0
    while [ "$(armour_class)" != "$1" ]; do
        [ $i -lt 100 ] || fail "armour class [$(armour_class)], expected [$1]"
        sleep 0.1
        i=$((i + 1))
    done
}

preset_character
start_game --seed 1
begin_new_game
wait_for "AC:"
worn=$(armour_class)
[ -n "$worn" ] || fail "no armour class on the status line"

# Tab shows what is worn, slot by slot.
keys Tab
wait_for "Worn equipment"
expect_contains "$(screen)" "Main weapon:" "the weapon line"
expect_contains "$(screen)" "Body armour:" "the armour line"
expect_contains "$(screen)" "leather armour +1" "the armour worn"
keys Escape
wait_gone "Worn equipment"

# The armour comes off (the first item offered) and the armour class drops.
keys T
wait_for "Choose an item to take off"
keys Enter
wait_said "You finish taking off"
wait_ac 0
[ "$worn" -gt 0 ] || fail "the leather armour gave no armour class"

# Put on again, it counts once more.
keys W
wait_for "Choose an item to equip"
keys Enter
wait_said "You are now wearing"
wait_ac "$worn"

# The dagger, second among what can be taken off, is put away and wielded again.
keys T
wait_for "Choose an item to take off"
keys Down Enter
wait_said "You put away"
keys W
wait_for "Choose an item to equip"
keys Enter
wait_said "You now wield"
keys Tab
wait_for "Worn equipment"
expect_contains "$(screen)" "dagger" "the dagger wielded again"
keys Escape
wait_gone "Worn equipment"

# Nothing left to put on.
keys W
wait_said "You have nothing you could equip."

# A throw without a target is called off.
keys t
wait_for "Choose an item to throw"
keys Enter
wait_for "Choose a target for the uncursed dagger +0."
keys Escape
wait_said "Aborted."

quit_game
check_sanitizers
