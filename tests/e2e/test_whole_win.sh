# A whole game won: a character made on screen, the wizard fetches the cure from V3 and
# brings it home. The win is told and makes the next game harder, but a wizard's game
# enters nothing in the hall of fame. The same game out of wizard mode (its saved file
# without the wizard's flag) wins with a memorial and an entry in the hall of fame.
. "$(dirname "$0")/lib.sh"
private_server

on_poll() {
    answer_blows
}

save="$XDG_CONFIG_HOME/morvu/morvu.sav"

# hall_of_fame_shown TEXT: the hall of fame from the main menu shows TEXT.
hall_of_fame_shown() {
    keys c
    wait_for "Morvu Hall of Fame"
    wait_said "$1"
    keys Escape
    wait_gone "Morvu Hall of Fame"
}

start_game --seed 1
to_menu "a) New Game"
wait_said "You have reached difficulty level 0."
keys a
create_character Ilse F b
wait_for "Welcome to Morvu 0.8.0!"
wait_for "Ilse"
enter_wizard_mode

keys C-f
wizard_walk - D1 D2 D3 D4 D5 D6 D7 D8 D9 D10 V1 V2 V3
settle
fetch_cure
wizard_walk + V2 V1 D10 D9 D8 D7 D6 D5 D4 D3 D2 D1 Town
settle

# Saved in town with the cure; the copy stands for the same game played without the wizard.
keys C-s
expect_eq "$(wait_exit)" 0 "status after saving and leaving"
[ -s "$save" ] || fail "no saved game after Ctrl-S"
gzip -dc < "$save" > "$work/cure.json" || fail "the saved game is no gzip stream"
grep -q '"wizard": *true,' "$work/cure.json" || fail "no wizard's flag in the saved game"

start_game
to_menu "a) Continue saved Game"
keys a
wait_for "Welcome back to Morvu 0.8.0!"
tries=0
until jump 6 7; do
    tries=$((tries + 1))
    [ $tries -lt 5 ] || fail "a townsman stays on the home"
    repeat s 2
done
keys '>'
wait_for "You saved your daughter!"
wait_said "The potion is working!"
keys Enter
# A wizard's win shows no memorial, raises no difficulty and goes straight back to the menu.
wait_said "You have reached difficulty level 0."
grep -q "^difficulty=[1-9]" "$XDG_CONFIG_HOME/morvu/morvu.ini" && fail "a wizard's win raised the difficulty"
expect_contains "$(screen)" "a) New Game" "the menu after the win"
[ ! -e "$save" ] || fail "the saved game outlived the win"
hall_of_fame_shown "...room for improvement..."
keys q
expect_eq "$(wait_exit)" 0 "exit status after quitting from the menu"
expect_contains "$(hall_of_fame_listing)" "...room for improvement..." "the listing after a wizard's win"

# The game with the cure again, out of wizard mode: the way home is walked.
grep -v '"wizard": *true,\|"fullvis": *true,' "$work/cure.json" | gzip > "$save"
start_game
to_menu "a) Continue saved Game"
keys a
wait_for "Welcome back to Morvu 0.8.0!"
said "Wizard mode has been activated." && fail "still in wizard mode"
keys C-t
settle
screen | grep -qF "Choose a position to teleport to." && fail "a wizard's teleport out of wizard mode"
travel_to 6 7
keys '>'
wait_for "You saved your daughter!"
keys Enter
wait_for "Congratulations! You won!" 30
wait_said "Ilse (f), returned in time with the cure on level Town (max. V3)."
wait_said "points, with the difficulty set to 0."
close_memorial
wait_for "a) New Game" 30
wait_said "You have reached difficulty level 1."
hall_of_fame_shown "Ilse (f), returned in time with the cure"
keys q
expect_eq "$(wait_exit)" 0 "exit status after quitting from the menu"
listing=$(hall_of_fame_listing)
expect_contains "$listing" " 1) " "the listing's entry"
expect_contains "$listing" "Ilse (f), returned in time with the cure" "the listing's entry"
[ ! -e "$save" ] || fail "the saved game outlived the win"
check_sanitizers
echo ok
