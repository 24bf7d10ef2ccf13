# The end of input: no input at all, a pipe that closes during play, a hang-up and a
# termination request end the program with a failure status, the screen closed.
. "$(dirname "$0")/lib.sh"

gone="The input has ended; the game ends without saving."

preset_character
start_game --seed 1 "</dev/null"
expect_eq "$(wait_exit 20)" 1 "status without input"
wait_for "$gone"

# Keys for the start message and the main menu, then the pipe closes in the command loop.
mkfifo "$work/keys"
start_game -N --seed 1 "< '$work/keys'"
printf ' a' > "$work/keys"
expect_eq "$(wait_exit 20)" 1 "status when the pipe closes during play"
wait_for "$gone"

for signal in TERM HUP; do
    start_game -N --seed 1
    begin_new_game
    pid=$(program_pid)
    [ -n "$pid" ] || fail "no program in the session"
    kill -s "$signal" "$pid"
    expect_eq "$(wait_exit 20)" 1 "status after SIG$signal"
    wait_for "$gone"
    expect_eq "$(screen | grep -c 'Lvl: Town')" 0 "the game screen is closed after SIG$signal"
done

check_sanitizers
echo ok
