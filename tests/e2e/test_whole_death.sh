# A whole game to a death: a character made on screen is helped down to V3 by the wizard
# and saved there; the same game out of wizard mode (its saved file without the wizard's
# flag) is continued and killed. The memorial tells how, the saved game is gone, the
# hall of fame lists the death from the main menu and on the command line, and the next
# game asks for a new character; quitting it is listed too.
. "$(dirname "$0")/lib.sh"
private_server

save="$XDG_CONFIG_HOME/morvu/morvu.sav"

# A blow during a journey asks whether to go on.
on_poll() {
    answer_blows
}

# At this difficulty every blow is deadly; the character is left to the questions.
mkdir -p "$XDG_CONFIG_HOME/morvu"
printf '[morvu]\ndifficulty=250\n' > "$XDG_CONFIG_HOME/morvu/morvu.ini"

start_game --seed 1
wait_for "Welcome to the game of Morvu!"
keys Escape
wait_for "a) New Game"
keys a
create_character Bram M a
wait_for "Welcome to Morvu 0.8.0!"
wait_for "Bram"
wait_gone "Saving...."
[ -s "$save" ] || fail "the new game was not saved before its first turn"

enter_wizard_mode
wizard_walk - D1 D2 D3 D4 D5 D6 D7 D8 D9 D10 V1 V2 V3
settle
keys C-s
expect_eq "$(wait_exit)" 0 "status after saving and leaving"
gzip -dc < "$save" | grep -v '"wizard": *true,' | gzip > "$work/deep.sav" || fail "the saved game is no gzip stream"
mv "$work/deep.sav" "$save"
start_game
to_menu "a) Continue saved Game"
keys a
wait_for "Welcome back to Morvu 0.8.0!"
fight_until_dead

# The memorial, paged through to a page past its last title: how the game ended, the
# rank, and what the man did.
wait_said "Bram (m), killed on level V3"
memorial=""
i=0
while [ $i -lt 40 ]; do
    case "$memorial" in *"-- Last messages ---"*) last=yes ;; *) last="" ;; esac
    memorial="$memorial$(screen | tr '\n' ' ')"
    [ -z "$last" ] || break
    keys NPage
    settle
    i=$((i + 1))
done
memorial=$(printf '%s' "$memorial" | tr -s ' ')
for part in " 1) " "He died after searching for the potion for " "-- The current level ---" \
    "-- Attributes ---" "-- Equipment ---" "-- Creatures vanquished ---" "-- Last messages ---" "You die..."; do
    expect_contains "$memorial" "$part" "the memorial"
done
keys Escape
wait_for "Do you want to save a memorial file for your character?"
keys n
wait_for "a) New Game" 30
[ ! -e "$save" ] || fail "the saved game outlived the death"

keys c
wait_for "Morvu Hall of Fame"
wait_said " 1) "
wait_said "Bram (m), killed"
keys Escape
wait_gone "Morvu Hall of Fame"

# The next game is a new character: the questions come again; quitting it is recorded.
keys a
create_character Cora F c
wait_for "Welcome to Morvu 0.8.0!"
wait_for "Cora"
keys C-q
wait_for "Are you sure you want to quit?"
keys y
wait_for "The End" 30
wait_said "Cora (f), quit the game on level Town."
close_memorial
expect_eq "$(wait_exit)" 0 "exit status after quitting"
[ ! -e "$save" ] || fail "the saved game outlived quitting"

listing=$(hall_of_fame_listing) || fail "the listing failed"
expect_contains "$listing" "Morvu Hall of Fame" "the listing's heading"
expect_contains "$listing" "Bram (m), killed" "the listing of the death"
expect_contains "$listing" "Cora (f), quit the game" "the listing of the quit game"
expect_contains "$listing" " 2) " "the listing's second entry"
expect_eq "$(printf '%s\n' "$listing" | grep -c 'difficulty 250\]')" 2 "entries at difficulty 250"
check_sanitizers
echo ok
