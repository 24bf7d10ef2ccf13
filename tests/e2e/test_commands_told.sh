# The equipment overview, a refusal told twice in a row, and saving and leaving with Ctrl-S.
. "$(dirname "$0")/lib.sh"

preset_character
start_game
begin_new_game

# The equipment overview is a window of what is worn.
keys Tab
wait_for "Worn equipment"
expect_contains "$(screen)" "Main weapon: an uncursed dagger +0" "the weapon worn"
keys Escape
wait_gone "Worn equipment"

# The road below the home the game starts in, entered twice; the place's description
# between, as the log drops a message told twice in a row.
keys j
keys :
wait_for "Dirt."
for key in '>' '>'; do
    keys "$key"
    wait_for "There is nothing to enter here."
    keys :
done
# The log wraps its lines; count the messages in the screen's text as one line.
told_count() {
    screen | tr '\n' ' ' | tr -s ' ' | grep -o 'There is nothing to enter here\.' | wc -l
}
i=0
while [ "$(told_count)" -lt 2 ] && [ $i -lt 200 ]; do
    sleep 0.1
    i=$((i + 1))
done
told=$(told_count)
expect_eq "$told" 2 "refusals in the log"

# Saved and left, the program ends at once and cleanly.
keys C-s
expect_eq "$(wait_exit)" 0 "exit status after saving"
check_sanitizers
echo ok
