# The town: a purchase in the store, a withdrawal and a deposit at the bank, and a win:
# the wizard fetches the cure from V3 and brings it home, and the next game is harder.
. "$(dirname "$0")/lib.sh"

on_poll() {
    answer_blows
}

# enter X Y TEXT: steps onto the building at X Y and enters it, until TEXT is shown.
enter() {
    teleport "$1" "$2"
    keys '>'
    wait_for "$3"
}

# count_answer N: replaces the offered amount of a count question with N.
count_answer() {
    repeat BSpace 8
    keys "$1" Enter
}

# gather_potions: picks up every potion lying in sight.
gather_potions() {
    for cell in $(glyph_cells '!' | tr ' ' ,); do
        jump "${cell%,*}" "${cell#*,}" || continue
        keys ,
        settle
        if screen | grep -qF "Pick up how many"; then
            keys Enter
            settle
        fi
        if screen | grep -qF "On the floor"; then
            keys Escape
            settle
        fi
        said "You pick up a potion of cure dianthroritis" && cure=yes
    done
}

preset_character
LINES_E2E=40
# A fixed seed, so that no monster of V3 keeps the script from the cure.
start_game --seed 2
begin_new_game
enter_wizard_mode
keys '*'
settle

# The store: 50 arrows at 5 gold each, paid from the bank.
enter 19 7 "Welcome to the Vesk Thrift Shoppe."
keys Enter
wait_for "(b)uy"
keys b
wait_for "How many arrows do you want to buy?"
keys Enter
wait_for "DND store - 750 gold on bank account"
keys Escape
settle
wait_said "You buy 50 uncursed arrows +0. Thank you for your purchase."
wait_said "We have debited 250 gold from your bank account."

# The bank: with no gold carried only a withdrawal is offered; then both.
enter 51 9 "You have 750 gold pieces in the bank."
screen | grep -qF "eposit" && fail "a deposit offered without gold"
keys w
wait_for "How many gold pieces do you wish to withdraw?"
count_answer 200
wait_for "You have 550 gold pieces in the bank."
keys d
wait_for "How many gold pieces do you wish to deposit?"
count_answer 120
wait_for "You have 670 gold pieces in the bank."
keys Escape
settle
wait_said "You withdraw 200 gold."
wait_said "You deposited 120 gold."
expect_contains "$(screen | sed -n 10p)" '$80' "the gold carried in the side bar"

# Down to V3 for the cure, which lies under its guardian until the guardian comes for
# the player; the potions in sight are gathered until the cure is among them.
keys C-f
wizard_walk - D1 D2 D3 D4 D5 D6 D7 D8 D9 D10 V1 V2 V3
settle
cure=""
rounds=0
while [ -z "$cure" ]; do
    [ $rounds -lt 15 ] || fail "the cure was not found on V3"
    gather_potions
    [ -n "$cure" ] || { repeat s 4; settle; }
    rounds=$((rounds + 1))
done

wizard_walk + V2 V1 D10 D9 D8 D7 D6 D5 D4 D3 D2 D1 Town
settle
tries=0
until jump 6 7; do
    tries=$((tries + 1))
    [ $tries -lt 5 ] || fail "a townsman stays on the home"
    repeat s 2
done
keys '>'
wait_for "You saved your daughter!"
keys Enter
# A wizard's win raises no difficulty.
wait_for "You have reached difficulty level 0." 30
grep -q "^difficulty=[1-9]" "$XDG_CONFIG_HOME/morvu/morvu.ini" && fail "a wizard's win raised the difficulty: $(cat "$XDG_CONFIG_HOME/morvu/morvu.ini")"
grep -qx "name=Tester" "$XDG_CONFIG_HOME/morvu/morvu.ini" || fail "the win lost the other settings"
keys q
expect_eq "$(wait_exit)" 0 "exit status after quitting"
check_sanitizers
