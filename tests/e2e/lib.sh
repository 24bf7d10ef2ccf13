# Shared helpers of the end-to-end tests: temporary homes, checks, tmux driving.

: "${MORVU_BIN:?MORVU_BIN names the program under test}"

work=$(mktemp -d "${TMPDIR:-/tmp}/morvu-e2e-XXXXXX")
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"
# Sanitizer reports go to files, so that a report inside tmux is not lost.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=$work/asan"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}log_path=$work/ubsan"
session="morvu-e2e-$$"

cleanup() {
    tmux kill-session -t "$session" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if tmux has-session -t "$session" 2>/dev/null; then
        echo "--- screen ---" >&2
        tmux capture-pane -p -t "$session" >&2
    fi
    exit 1
}

check_sanitizers() {
    for report in "$work"/asan.* "$work"/ubsan.*; do
        [ -e "$report" ] || continue
        cat "$report" >&2
        fail "sanitizer report"
    done
}

# expect_eq ACTUAL EXPECTED WHAT
expect_eq() {
    [ "$1" = "$2" ] || fail "$3: expected [$2], got [$1]"
}

# expect_contains TEXT NEEDLE WHAT
expect_contains() {
    case "$1" in
    *"$2"*) ;;
    *) fail "$3: [$2] not in [$1]" ;;
    esac
}

# start_program PROGRAM ARGS: starts PROGRAM in a 90 x 25 tmux session; the exit
# status lands in $work/status. ARGS may hold redirections.
start_program() {
    program=$1
    shift
    tmux kill-session -t "$session" 2>/dev/null || true
    rm -f "$work/status"
    tmux new-session -d -s "$session" -x "${COLUMNS_E2E:-90}" -y "${LINES_E2E:-25}" \
        "env HOME='$HOME' XDG_CONFIG_HOME='$XDG_CONFIG_HOME' ASAN_OPTIONS='$ASAN_OPTIONS' UBSAN_OPTIONS='$UBSAN_OPTIONS' LSAN_OPTIONS='$LSAN_OPTIONS' '$program' $*; echo \$? > '$work/status'; sleep 30"
}

start_game() {
    start_program "$MORVU_BIN" "$@"
}

# The process id of the program started in the session (the child of the pane's shell).
program_pid() {
    ps -o pid= --ppid "$(tmux display-message -p -t "$session" '#{pane_pid}')" | head -n 1 | tr -d ' '
}

# preset_character: a name, sex and preset in the settings, so a new game asks nothing.
preset_character() {
    mkdir -p "$XDG_CONFIG_HOME/morvu"
    printf '[morvu]\nname=Tester\ngender=f\nstats=a\n' > "$XDG_CONFIG_HOME/morvu/morvu.ini"
}

screen() {
    tmux capture-pane -p -t "$session"
}

# wait_for TEXT [SECONDS]: polls the pane until TEXT appears.
wait_for() {
    limit=$(( ${2:-20} * 10 ))
    i=0
    while [ $i -lt $limit ]; do
        if screen | grep -qF -- "$1"; then
            return 0
        fi
        sleep 0.1
        i=$((i + 1))
    done
    fail "timed out waiting for [$1]"
}

keys() {
    tmux send-keys -t "$session" "$@"
}

# wait_exit [SECONDS]: waits for the program to end and prints its status.
wait_exit() {
    limit=$(( ${1:-20} * 10 ))
    i=0
    while [ $i -lt $limit ]; do
        if [ -s "$work/status" ]; then
            cat "$work/status"
            return 0
        fi
        sleep 0.1
        i=$((i + 1))
    done
    fail "the program did not end"
}

# wait_gone TEXT [SECONDS]: polls the pane until TEXT is no longer shown.
wait_gone() {
    limit=$(( ${2:-20} * 10 ))
    i=0
    while [ $i -lt $limit ]; do
        if ! screen | grep -qF -- "$1"; then
            return 0
        fi
        sleep 0.1
        i=$((i + 1))
    done
    fail "timed out waiting for [$1] to go"
}

# quit_game: asks to quit with Ctrl-Q, says yes and expects a clean end.
quit_game() {
    keys C-q
    wait_for "Are you sure you want to quit?"
    keys y
    expect_eq "$(wait_exit)" 0 "exit status after quitting"
}
