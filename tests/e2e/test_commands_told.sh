# The equipment overview, the commands that only tell, a wizard key refused outside wizard
# mode, a refusal told twice in a row, and saving and leaving with Ctrl-S.
. "$(dirname "$0")/lib.sh"

preset_character
start_game --seed 1
begin_new_game

# The equipment overview is a window of what is worn.
keys Tab
wait_for "Worn equipment"
expect_contains "$(screen)" "Main weapon: an uncursed dagger +0" "the weapon worn"
keys Escape
wait_gone "Worn equipment"

# What the commands that take no time tell, each in the log or in its window.
while IFS='|' read -r key told; do
    keys "$key"
    wait_for "$told"
    case "$key" in C-d | '\') keys Escape; wait_gone "$told" ;; esac
done <<'TABLE'
$|There is no gold on your bank account.
P|You do not owe any taxes.
C-v|Morvu version
V|No travel destination known.
C-d|You have not discovered any landmarks yet.
\|Identified items
TABLE

# A wizard key does nothing without wizard mode (the wizard's "*" would fill the bank);
# "g" before a key that is no direction runs it.
keys '*' '$'
settle
expect_contains "$(screen)" "There is no gold on your bank account." "the bank after the wizard key"
told=$(screen | tr '\n' ' ' | tr -s ' ' | grep -oE "There is [a-z -]+ gold on your bank" | sort -u)
expect_eq "$told" "There is no gold on your bank" "the bank told after the wizard key"
keys g i
wait_for "Inventory - "
keys Escape
wait_gone "Inventory - "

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
