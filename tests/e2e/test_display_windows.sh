# The screen's windows in a real terminal: the ending windows wait for a closing key and
# the memorial question is drawn after them; a terminal without cursor addressing is
# refused; a window open while the terminal shrinks stays under the notice.
. "$(dirname "$0")/lib.sh"

preset_character

# A terminal that cannot place the cursor gets a message instead of a jumbled screen.
out=$(TERM=dumb "$MORVU_BIN" 2>&1 < /dev/null)
status=$?
expect_eq "$status" 1 "exit status on a dumb terminal"
expect_contains "$out" "cannot place the cursor" "the message on a dumb terminal"

start_game --seed 7
begin_new_game

# Help at 70 x 20: the notice is on top, Escape waits, and growing back brings the help again.
keys ?
wait_for "Help for the game of Morvu"
tmux resize-window -t "$session" -x 70 -y 20
wait_for "Please enlarge the terminal"
keys Escape
tmux resize-window -t "$session" -x 90 -y 25
wait_for "Help for the game of Morvu"
wait_gone "Please enlarge the terminal"
[ "$(screen | head -n 1 | tr -d ' ')" != "x" ] || fail "a stray mark at the top after growing"
# Space pages through the help instead of closing it.
before=$(screen)
keys Space
i=0
while [ "$(screen)" = "$before" ]; do
    [ $i -lt 200 ] || fail "Space did not page the help"
    sleep 0.1
    i=$((i + 1))
done
expect_contains "$(screen)" "Help for the game of Morvu" "the help after Space"
keys Escape
wait_gone "Help for the game of Morvu"

keys C-q
wait_for "Are you sure you want to quit?"
keys y
wait_for "The End"
# Keys still typed for the game leave the ending window open.
keys . x j
settle
expect_contains "$(screen)" "The End" "the ending window after stray keys"
keys Escape
wait_for "Do you want to save a memorial file for your character?"
keys n
expect_eq "$(wait_exit)" 0 "exit status after quitting"
check_sanitizers
echo ok
