# Random input into the real screen: printable and control keys, Escape, Enter, cursor
# and function keys, mouse clicks at random cells and window resizes, a few thousand per
# stream. Nothing may crash; a stream that ends the game (quit, save and leave, death)
# starts it again. After each stream a few Escapes close every window, and the game still
# answers a command. The streams come from a fixed seed, printed, so a failure replays.
. "$(dirname "$0")/lib.sh"
private_server

fuzz_seed=${MORVU_FUZZ_SEED:-2207}
streams=${MORVU_FUZZ_STREAMS:-3}
inputs=${MORVU_FUZZ_INPUTS:-2500}
echo "fuzz seed $fuzz_seed: $streams streams of $inputs inputs"
preset_character
restarts=0

# commands SEED N: N random inputs as tmux commands, ten to a line, each line one tmux
# call: keys as bytes or key names, X10 mouse reports (press and release), resizes.
commands() {
    awk -v seed="$1" -v n="$2" '
        function hex(v) { return sprintf("%02x", v) }
        function keys_hex(bytes) { return "send-keys -t \"$session\" -H " bytes }
        BEGIN {
            srand(seed)
            split("Up Down Left Right Home End PPage NPage IC DC BTab KP5 KPEnter", named, " ")
            line = ""
            for (i = 1; i <= n; i++) {
                r = rand()
                if (r < 0.52) c = keys_hex(hex(32 + int(rand() * 95)))
                else if (r < 0.60) c = keys_hex("1b")
                else if (r < 0.67) c = keys_hex("0d")
                else if (r < 0.69) c = keys_hex("7f")
                else if (r < 0.74) c = keys_hex(hex(1 + int(rand() * 26)))
                else if (r < 0.83) c = "send-keys -t \"$session\" " named[1 + int(rand() * 13)]
                else if (r < 0.86) c = "send-keys -t \"$session\" F" (1 + int(rand() * 12))
                else if (r < 0.985) {
                    x = hex(33 + int(rand() * 90)); y = hex(33 + int(rand() * 25))
                    c = keys_hex("1b 5b 4d " (rand() < 0.5 ? "20" : "22") " " x " " y) " \\; " \
                        keys_hex("1b 5b 4d 23 " x " " y)
                } else
                    c = "resize-window -t \"$session\" -x " (50 + int(rand() * 70)) " -y " (12 + int(rand() * 28))
                line = line (line == "" ? "" : " \\; ") c
                if (i % 10 == 0 || i == n) { print line; line = "" }
            }
        }'
}

# start_fuzzed ARGS: the game started as start_game does, on a terminal that turns no key
# into a signal or a flow-control stop: random keys reach it at start-up and after its
# end too, when the terminal is not in raw mode.
start_fuzzed() {
    tmux kill-session -t "$session" 2>/dev/null || true
    rm -f "$work/status"
    tmux new-session -d -s "$session" -x 90 -y 25 \
        "stty -isig -ixon; env HOME='$HOME' XDG_CONFIG_HOME='$XDG_CONFIG_HOME' ASAN_OPTIONS='$ASAN_OPTIONS' UBSAN_OPTIONS='$UBSAN_OPTIONS' LSAN_OPTIONS='$LSAN_OPTIONS' '$MORVU_BIN' $*; echo \$? > '$work/status'; sleep 30"
}

# ended STREAM: after the program ended, checks that it ended cleanly and starts it again.
ended() {
    status=$(cat "$work/status")
    [ "$status" = 0 ] || fail "stream $1: the game ended with status $status"
    check_sanitizers
    restarts=$((restarts + 1))
    start_fuzzed -N -s "$1"
}

# calm_down STREAM: answers what the game asks and presses Escape until the map and the
# status line are shown with no window open, starting the game again when it ended.
calm_down() {
    tries=0
    while :; do
        tries=$((tries + 1))
        [ $tries -le 60 ] || fail "stream $1: a window stays open"
        if [ -s "$work/status" ]; then
            ended "$1"
            wait_for "Welcome to the game of Morvu!"
            continue
        fi
        shown=$(screen)
        case "$shown" in
        *"By what name shall you be called?"*) keys -l Fuzzy; keys Enter ;;
        *"Are you male or female?"*) keys F ;;
        *"Choose a character build"*) keys a ;;
        *"a) New Game"* | *"a) Continue saved Game"*) keys a ;;
        *"Please enlarge the terminal"*) tmux resize-window -t "$session" -x 90 -y 25 ;;
        *┌*) keys Escape ;;
        *)
            in_play && return 0
            keys Escape
            ;;
        esac
        settle
    done
}

start_fuzzed -N -s 1
n=1
while [ $n -le "$streams" ]; do
    seed=$((fuzz_seed * 100 + n))
    sent=0
    commands "$seed" "$inputs" > "$work/commands"
    while IFS= read -r line; do
        if [ -s "$work/status" ]; then
            ended "$seed"
        fi
        eval "tmux $line" 2>/dev/null || true
        sent=$((sent + 10))
        sleep 0.05
    done < "$work/commands"
    tmux resize-window -t "$session" -x 90 -y 25
    settle
    calm_down "$seed"
    # The game still answers: the message history and the inventory (or the word that
    # the pack is empty) open and close.
    # A key first stops what the fuzzed keys may have left going (a rest, a journey):
    # then the history is asked for once more.
    keys C-r
    if ! shown_within "Message history" 50; then
        keys C-r
        wait_for "Message history"
    fi
    keys Escape
    wait_gone "Message history"
    keys i
    i=0
    until screen | grep -qF "carried" || newest | grep -qF "You do not carry anything."; do
        [ $i -lt 200 ] || fail "stream $seed: no answer to the inventory command"
        sleep 0.1
        i=$((i + 1))
    done
    if screen | grep -qF "carried"; then
        keys Escape
        wait_gone "carried"
    fi
    in_play || fail "stream $seed: not back in play after the inventory"
    echo "stream $seed: $sent inputs, $restarts restarts so far"
    n=$((n + 1))
done
check_sanitizers
echo ok
