# A failed assertion with the screen open: the report stays readable after the program ends.
. "$(dirname "$0")/lib.sh"
: "${MORVU_ASSERT_PROBE:?MORVU_ASSERT_PROBE names the assertion probe}"

start_program "$MORVU_ASSERT_PROBE"
wait_for "The screen is open"
keys Escape
status=$(wait_exit 20)
[ "$status" -ne 0 ] || fail "a failed assertion ended with status 0"
wait_for "*** Assertion failed ***"
wait_for "Morvu 0.8.0"
# The condition follows the file name, which may wrap.
expect_contains "$(tmux capture-pane -p -J -t "$session")" "assertion failed: (reason == \"the probe is satisfied\")" "condition"
expect_eq "$(screen | grep -c 'The screen is open')" 0 "the screen is closed"
echo ok
