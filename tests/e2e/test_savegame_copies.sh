# Two copies on one user directory: the copy started first holds the lock from its first
# game on, autosave or not, and a second is refused whichever of them runs with -N.
. "$(dirname "$0")/lib.sh"

save="$XDG_CONFIG_HOME/morvu/morvu.sav"
other="$session-other"
trap 'tmux kill-session -t "$other" 2>/dev/null || true; cleanup' EXIT

# wait_other TEXT: polls the second copy's screen until it shows TEXT.
wait_other() {
    i=0
    while ! tmux capture-pane -p -t "$other" | tr '\n' ' ' | grep -qF "$1"; do
        [ $i -lt 200 ] || fail "the second copy did not show [$1]"
        sleep 0.1
        i=$((i + 1))
    done
}

# second_copy ARGS: starts another copy with ARGS, which must stop at the lock with status 1.
second_copy() {
    rm -f "$work/other"
    tmux kill-session -t "$other" 2>/dev/null || true
    tmux new-session -d -s "$other" -x 90 -y 25 \
        "env HOME='$HOME' XDG_CONFIG_HOME='$XDG_CONFIG_HOME' ASAN_OPTIONS='$ASAN_OPTIONS' UBSAN_OPTIONS='$UBSAN_OPTIONS' '$MORVU_BIN' $*; echo \$? > '$work/other'; sleep 30"
    wait_other "Welcome to the game of Morvu!"
    tmux send-keys -t "$other" Escape
    wait_other "Could not lock the savegame file: Resource temporarily unavailable"
    tmux send-keys -t "$other" Escape
    i=0
    while [ ! -s "$work/other" ]; do
        [ $i -lt 200 ] || fail "the second copy did not end"
        sleep 0.1
        i=$((i + 1))
    done
    expect_eq "$(cat "$work/other")" 1 "status of the second copy ($*)"
}

# walk_on: spends turns until the game turn has moved past the first.
walk_on() {
    i=0
    while [ "$(turn)" -le 1 ]; do
        [ $i -lt 40 ] || fail "the turn does not move on"
        keys s
        settle
        i=$((i + 1))
    done
}

preset_character
start_game -N
begin_new_game
[ ! -e "$save" ] || fail "a game without autosave saved at its start"
second_copy
second_copy -N
walk_on
keys C-s
expect_eq "$(wait_exit)" 0 "status after saving and leaving"
[ -s "$save" ] || fail "no saved game after Ctrl-S"

start_game
to_menu "a) Continue saved Game"
second_copy -N
keys a
wait_for "Welcome back to Morvu 0.8.0!"
quit_game
[ ! -e "$save" ] || fail "the saved game outlived the end of the game"

check_sanitizers
echo ok
