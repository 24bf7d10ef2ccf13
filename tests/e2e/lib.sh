# Shared helpers of the end-to-end tests: temporary homes, checks, tmux driving.

: "${MORVU_BIN:?MORVU_BIN names the program under test}"

work=$(mktemp -d "${TMPDIR:-/tmp}/morvu-e2e-XXXXXX")
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"
# Sanitizer reports go to files, so that a report inside tmux is not lost.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=$work/asan"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}log_path=$work/ubsan"
session="morvu-e2e-$$"

# cleanup: a program still running (a failed script, the fuzzer's last game) is asked to
# end while its terminal is there: one whose terminal vanished may hang in its exit checks.
cleanup() {
    if tmux has-session -t "$session" 2>/dev/null && [ ! -s "$work/status" ]; then
        left=$(program_pid)
        [ -z "$left" ] || kill -s TERM "$left" 2>/dev/null || true
        i=0
        while [ -n "$left" ] && [ ! -s "$work/status" ] && [ $i -lt 100 ]; do
            sleep 0.1
            i=$((i + 1))
        done
    fi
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

# on_poll: run on every poll of the waiting helpers below; a script that must answer
# questions the game may raise at any time (a blow during a long action) redefines it.
on_poll() {
    :
}

# answer_blows: answers what a monster's blow may ask at any time: whether to go on
# with a long action (yes) and, for a deadly blow to the wizard, whether to die (no).
# The answer is taken before the question is looked for again, so that it goes once.
answer_blows() {
    case "$(screen)" in
    *"Do you want to continue"*) keys y; wait_still : ;;
    *"Really die?"*) keys n; wait_still : ;;
    esac
}

# wait_for TEXT [SECONDS]: polls the pane until TEXT appears.
wait_for() {
    limit=$(( ${2:-20} * 10 ))
    i=0
    while [ $i -lt $limit ]; do
        if screen | grep -qF -- "$1"; then
            return 0
        fi
        on_poll
        sleep 0.1
        i=$((i + 1))
    done
    fail "timed out waiting for [$1]"
}

# said TEXT: whether TEXT is shown, in a message the log may have wrapped over lines.
said() {
    screen | tr '\n' ' ' | tr -s ' ' | grep -qF -- "$1"
}

# wait_said TEXT: like wait_for, for a message the log may have wrapped over lines.
wait_said() {
    i=0
    while ! said "$1"; do
        [ $i -lt 200 ] || fail "timed out waiting to be told [$1]"
        on_poll
        sleep 0.1
        i=$((i + 1))
    done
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
        on_poll
        sleep 0.1
        i=$((i + 1))
    done
    fail "timed out waiting for [$1] to go"
}

# to_menu TEXT: past the welcome to the main menu, until it shows TEXT.
to_menu() {
    wait_for "Welcome to the game of Morvu!"
    keys Escape
    wait_for "$1"
}

# begin_new_game: past the welcome to the main menu and into a new game of the preset
# character, waiting for the game's own welcome.
begin_new_game() {
    wait_for "Welcome to the game of Morvu!"
    keys Escape
    wait_for "a) New Game"
    keys a
    wait_for "Welcome to Morvu 0.8.0!"
}

# enter_wizard_mode: Ctrl-W, answered yes, until the game says wizard mode is on.
enter_wizard_mode() {
    keys C-w
    wait_for "Are you sure you want to switch to Wizard mode?"
    keys y
    wait_said "Wizard mode has been activated."
}

# quit_game: asks to quit with Ctrl-Q, says yes, closes the memorial a game outside
# wizard mode shows without saving it, and expects a clean end.
quit_game() {
    keys C-q
    wait_for "Are you sure you want to quit?"
    keys y
    close_memorial
    expect_eq "$(wait_exit)" 0 "exit status after quitting"
}

# close_memorial [SECONDS]: while the program runs, closes the memorial window of an
# ended game and declines to save it.
close_memorial() {
    limit=$(( ${1:-20} * 10 ))
    i=0
    while [ $i -lt $limit ] && [ ! -s "$work/status" ]; do
        shown=$(screen)
        case "$shown" in
        *"Do you want to save a memorial file"*) keys n; return 0 ;;
        *"He returned after searching"* | *"She returned after searching"* | *"He died after searching"* | *"She died after searching"*)
            keys Escape
            wait_still :
            ;;
        esac
        sleep 0.1
        i=$((i + 1))
    done
}

# The game turn of the status line.
turn() {
    screen | sed -n 19p | grep -o 'T [0-9]*' | tr -dc 0-9
}

# turn_passed TURN: waits until the game turn is no longer TURN, or the program waits for
# a key with the turn unchanged; true when the turn moved on.
turn_passed() {
    turn_polls=0
    while [ $turn_polls -lt 600 ]; do
        turn_now=$(turn)
        [ -z "$turn_now" ] || [ "$turn_now" = "$1" ] || return 0
        on_poll
        # A key may take a moment to reach the program, which waits for it meanwhile.
        if [ $turn_polls -ge 4 ] && program_waiting; then
            settle
            turn_now=$(turn)
            [ -n "$turn_now" ] && [ "$turn_now" != "$1" ]
            return
        fi
        sleep 0.05
        turn_polls=$((turn_polls + 1))
    done
    return 1
}

# wait_turn_past TURN: polls until the game turn is past TURN (a status line caught while
# drawn shows none).
wait_turn_past() {
    i=0
    until [ "$(turn)" -gt "$1" ] 2>/dev/null; do
        [ $i -lt 200 ] || fail "the turn stays at $1"
        on_poll
        sleep 0.1
        i=$((i + 1))
    done
}

# The map rows of the screen.
map_rows() {
    screen | head -n 17
}

# player_at: "x y" of the player's "@", the one not drawn in the townsfolk's colour.
player_at() {
    tmux capture-pane -e -p -t "$session" | head -n 17 | LC_ALL=C awk '
        {
            line = $0; x = 0
            while (line != "") {
                if (substr(line, 1, 1) == "\033") {
                    if (match(line, /^\033\[[0-9;]*m/)) {
                        n = split(substr(line, 3, RLENGTH - 3), a, ";")
                        for (i = 1; i <= n; i++)
                            if (a[i] == "38" && a[i + 1] == "5") { fg = a[i + 2]; i += 2 }
                            else if (a[i] == "" || a[i] == "0" || a[i] == "39") fg = ""
                        line = substr(line, RLENGTH + 1)
                    } else
                        line = substr(line, 2)
                    continue
                }
                if (substr(line, 1, 1) == "@" && fg != "140") { print x, NR - 1; exit }
                line = substr(line, 2); x++
            }
        }'
}

# repeat KEY N: KEY sent N times in one go.
repeat() {
    n=$2
    out=""
    while [ "$n" -gt 0 ]; do
        out="$out $1"
        n=$((n - 1))
    done
    [ -z "$out" ] || keys $out
}

# move_cursor DX DY: the cursor of a position question walked by DX, DY.
move_cursor() {
    if [ "$1" -gt 0 ]; then repeat l "$1"; else repeat h $((-$1)); fi
    if [ "$2" -gt 0 ]; then repeat j "$2"; else repeat k $((-$2)); fi
}

# wait_player_at X Y [TENTHS]: whether the player stands at X Y in time; when not, once
# more after the program has caught up with its keys, which a loaded machine may delay.
wait_player_at() {
    i=0
    while [ "$(player_at)" != "$1 $2" ] && [ $i -lt "${3:-100}" ]; do
        on_poll
        sleep 0.1
        i=$((i + 1))
    done
    [ "$(player_at)" = "$1 $2" ] && return 0
    settle
    [ "$(player_at)" = "$1 $2" ]
}

# teleport X Y: the wizard's teleport, with the cursor walked from the player.
teleport() {
    set -- "$1" "$2" $(player_at)
    keys C-t
    wait_for "Choose a position to teleport to."
    move_cursor $(($1 - $3)) $(($2 - $4))
    keys Enter
    wait_gone "Choose a position to teleport to."
    wait_player_at "$1" "$2" || fail "teleport to $1 $2 ended at $(player_at)"
}

# program_waiting: whether the program is blocked reading the next key from its
# terminal (the system call read, 0, on descriptor 0), so that every key that reached it
# has been handled; true too once it has ended, and where the system does not tell.
program_waiting() {
    [ ! -s "$work/status" ] || return 0
    tmux has-session -t "$session" 2>/dev/null || fail "the terminal of the program is gone"
    waiting_pid=$(program_pid 2>/dev/null)
    [ -n "$waiting_pid" ] || return 1
    case "$(cat "/proc/$waiting_pid/syscall" 2>/dev/null)" in
    "0 0x0 "* | "") return 0 ;;
    esac
    return 1
}

# settle: waits until the program waits for a key and the screen has stood still for a
# moment, answering what the on_poll hook answers, so that the next command is not taken
# as the answer to a question still to come.
settle() {
    wait_still on_poll
}

# wait_still HOOK: settle, running HOOK on every poll. Its variables are its own.
wait_still() {
    settle_polls=0
    settle_still=0
    settle_before=""
    while [ $settle_polls -lt 300 ] && [ $settle_still -lt 2 ]; do
        sleep 0.1
        "$1"
        if program_waiting; then
            settle_now=$(screen)
            if [ "$settle_now" = "$settle_before" ]; then
                settle_still=$((settle_still + 1))
            else
                settle_still=0
            fi
            settle_before=$settle_now
        else
            settle_still=0
            settle_before=""
        fi
        settle_polls=$((settle_polls + 1))
    done
}

# glyph_cells CHARS: "x y" of every map cell showing one of CHARS.
glyph_cells() {
    map_rows | LC_ALL=C awk -v want="$1" '{ for (x = 1; x <= 67; x++) if (index(want, substr($0, x, 1))) print x - 1, NR - 1 }'
}

# newest: the log's newest entry, its wrapped lines joined.
newest() {
    screen | sed -n '21,$p' | awk 'NR == 1 { printf "%s", $0; next } /^  / { sub(/^ +/, " "); printf "%s", $0; next } { exit }'
}

# The key that attacks a monster next to the player, or nothing: monsters are the
# letters of the map (O is the way back to town).
attack_key() {
    set -- $(player_at)
    screen | head -n 17 | LC_ALL=C awk -v px="$1" -v py="$2" '
        NR - 1 >= py - 1 && NR - 1 <= py + 1 { row[NR - 1] = $0 }
        END {
            split("y k u h . l b j n", key, " ")
            i = 0
            for (dy = -1; dy <= 1; dy++)
                for (dx = -1; dx <= 1; dx++) {
                    i++
                    c = substr(row[py + dy], px + dx + 1, 1)
                    if ((dx || dy) && c ~ /[A-Za-z]/ && c != "O") {
                        print key[i]
                        exit
                    }
                }
        }'
}

# private_server: runs this script's tmux sessions on a tmux server of their own, on a
# socket named after the session, so that they can neither meet nor end anyone else's.
private_server() {
    tmux() {
        command tmux -L "$session" -f /dev/null "$@"
    }
}

# create_character NAME SEX PRESET: answers the questions of a new game that the settings
# leave open: the name, the sex (f or m) and the letter of an attribute preset.
create_character() {
    wait_for "By what name shall you be called?"
    keys -l "$1"
    keys Enter
    wait_for "Are you male or female?"
    keys "$2"
    wait_for "Choose a character build"
    keys "$3"
    wait_gone "Choose a character build"
}

# hall_of_fame_listing: the hall of fame as the command line shows it.
hall_of_fame_listing() {
    "$MORVU_BIN" --highscores
}

# mouse_click BUTTON X Y: an X10 mouse report of BUTTON (0 left, 2 right) pressed at the
# screen cell X Y, and its release.
mouse_click() {
    keys -H 1b 5b 4d "$(printf %x $((32 + $1)))" "$(printf %x $((33 + $2)))" "$(printf %x $((33 + $3)))"
    keys -H 1b 5b 4d 23 "$(printf %x $((33 + $2)))" "$(printf %x $((33 + $3)))"
}

# in_play: whether the map and the status lines are shown with no window open.
in_play() {
    shown=$(screen)
    printf '%s\n' "$shown" | sed -n 19p | grep -q ' T [0-9]' || return 1
    printf '%s\n' "$shown" | sed -n 20p | grep -q 'Lvl: ' || return 1
    printf '%s\n' "$shown" | sed -n 18p | grep -q '^─*┘' || return 1
    ! printf '%s\n' "$shown" | grep -q '┌'
}

# shown_within TEXT TENTHS: whether TEXT appears in time, answering what on_poll answers;
# when not, once more after the program has caught up with its keys.
shown_within() {
    i=0
    while [ $i -lt "$2" ]; do
        screen | grep -qF -- "$1" && return 0
        on_poll
        sleep 0.1
        i=$((i + 1))
    done
    settle
    screen | grep -qF -- "$1"
}

# jump X Y: the wizard's teleport among monsters, whose questions may take the key: it
# is sent again. False when the player did not land at X Y.
jump() {
    tries=0
    settle
    until { keys C-t; shown_within "Choose a position to teleport to." 30; }; do
        tries=$((tries + 1))
        [ $tries -lt 5 ] || fail "the teleport question did not come"
        settle
    done
    set -- "$1" "$2" $(player_at)
    move_cursor $(($1 - $3)) $(($2 - $4))
    keys Enter
    if ! gone_within "Choose a position to teleport to." 30; then
        keys Escape
        wait_gone "Choose a position to teleport to."
        return 1
    fi
    wait_player_at "$1" "$2" 20
}

# gone_within TEXT TENTHS: whether TEXT goes in time, answering what on_poll answers;
# when not, once more after the program has caught up with its keys.
gone_within() {
    i=0
    while [ $i -lt "$2" ]; do
        screen | grep -qF -- "$1" || return 0
        on_poll
        sleep 0.1
        i=$((i + 1))
    done
    settle
    ! screen | grep -qF -- "$1"
}

# wizard_walk KEY LEVEL...: the wizard's way down (-) or up (+), one level at a time; a
# key taken as the answer to a monster's question is sent again.
wizard_walk() {
    key=$1
    shift
    for level in "$@"; do
        tries=0
        until screen | grep -qE "Lvl: $level( |\$)"; do
            [ $tries -lt 10 ] || fail "not at $level"
            keys "$key"
            shown_within "Lvl: $level" 30 || true
            tries=$((tries + 1))
        done
    done
}

# coloured_cells GLYPH COLOUR: "x y" of every map cell showing GLYPH in the palette
# colour COLOUR.
coloured_cells() {
    tmux capture-pane -e -p -t "$session" | head -n 17 | LC_ALL=C awk -v glyph="$1" -v want="$2" '
        {
            line = $0; x = 0; fg = ""
            while (line != "") {
                if (substr(line, 1, 1) == "\033") {
                    if (match(line, /^\033\[[0-9;]*m/)) {
                        n = split(substr(line, 3, RLENGTH - 3), a, ";")
                        for (i = 1; i <= n; i++)
                            if (a[i] == "38" && a[i + 1] == "5") { fg = a[i + 2]; i += 2 }
                            else if (a[i] == "" || a[i] == "0" || a[i] == "39") fg = ""
                        line = substr(line, RLENGTH + 1)
                    } else
                        line = substr(line, 2)
                    continue
                }
                if (substr(line, 1, 1) == glyph && fg == want) print x, NR - 1
                line = substr(line, 2); x++
            }
        }'
}

# glyph_at X Y: the character shown at the map cell X Y.
glyph_at() {
    map_rows | sed -n "$(($2 + 1))p" | cut -c "$(($1 + 1))"
}

# near_floor X Y N: "x y" of a floor cell two or three steps from X Y, the Nth of them
# (counted round), so that the same round of a seeded game picks the same cell.
near_floor() {
    glyph_cells . | awk -v x="$1" -v y="$2" -v n="$3" '
        { dx = $1 - x; dy = $2 - y; if (dx < 0) dx = -dx; if (dy < 0) dy = -dy
          d = dx > dy ? dx : dy; if (d >= 2 && d <= 3) cell[count++] = $0 }
        END { if (count) print cell[n % count] }'
}

# pick_up_here: the pick-up command, taking a whole stack or everything on the floor.
pick_up_here() {
    keys ,
    settle
    if screen | grep -qF "Pick up how many"; then
        keys Enter
        settle
    fi
    if screen | grep -qF "On the floor"; then
        keys a
        settle
    fi
}

# carries TEXT: whether the inventory lists TEXT.
carries() {
    settle
    keys i
    shown_within "carried" 30 || return 1
    found=1
    screen | grep -qF -- "$1" && found=0
    keys Escape
    settle
    return $found
}

# fetch_cure: on V3 with full visibility, picks up what lies where the demon prince
# (drawn in dried blood) was first seen and every potion in sight, until the cure is
# in the pack. The prince stands on the cure at first, perhaps under other items; he
# leaves it when he comes for the player, so the wizard waits near him between rounds.
fetch_cure() {
    set -- $(coloured_cells '&' 52 | head -n 1)
    [ $# -eq 2 ] || fail "no demon prince on V3"
    prince_x=$1 prince_y=$2
    rounds=0
    while :; do
        cells=$( { glyph_cells '!'; map_rows | LC_ALL=C awk -v px="$prince_x" -v py="$prince_y" '
            NR - 1 >= py - 2 && NR - 1 <= py + 2 {
                for (x = px - 2; x <= px + 2; x++) {
                    c = substr($0, x + 1, 1)
                    if (x >= 0 && c != "" && index("#.~@&", c) == 0 && c !~ /[A-Za-z]/) print x, NR - 1
                }
            }'; } | sort -u | tr ' ' ,)
        for cell in $cells; do
            jump "${cell%,*}" "${cell#*,}" || continue
            pick_up_here
        done
        [ -n "$cells" ] && carries "cure dianthroritis" && return 0
        rounds=$((rounds + 1))
        [ $rounds -lt 30 ] || fail "the cure was not found on V3"
        set -- $(coloured_cells '&' 52 | head -n 1)
        [ $# -eq 2 ] && set -- $(near_floor "$1" "$2" "$rounds")
        [ $# -eq 2 ] && jump "$1" "$2"
        keys s
        settle
    done
}

# travel_to X Y: the travel command to the cell X Y, resumed when a threat stops it.
travel_to() {
    set -- "$1" "$2" $(player_at)
    keys v
    wait_for "Choose a destination to travel to."
    move_cursor $(($1 - $3)) $(($2 - $4))
    keys Enter
    wait_gone "Choose a destination to travel to."
    i=0
    until wait_player_at "$1" "$2" 100; do
        [ $i -lt 5 ] || fail "travel to $1 $2 ended at $(player_at)"
        keys V
        i=$((i + 1))
    done
}

# enter_caverns: from town, travel to the caverns entrance by its glyph and go down to D1.
enter_caverns() {
    keys v
    wait_for "Choose a destination to travel to."
    keys O
    wait_for "Looking for 'O' (the entrance to the caverns)."
    keys Enter
    wait_for "You see the entrance to the caverns here." 60
    keys ">"
    wait_for "Lvl: D1"
}

# memorial_shown: whether the memorial window of a death is open (its title by the cause).
memorial_shown() {
    screen | grep -qE 'R\. I\. P\.|In Memoriam'
}

# step_aside_key N: one of the eight walking keys, chosen by N, so that a seeded game
# steps aside the same way in every run.
step_aside_key() {
    echo h j k l y u b n | cut -d' ' -f$(($1 % 8 + 1))
}

# fight_until_dead: fights what comes near and searches a few turns at a time otherwise,
# stepping aside now and then, until the memorial of a death is shown.
fight_until_dead() {
    i=0
    quiet=0
    while [ $i -lt 800 ]; do
        memorial_shown && return 0
        t=$(turn)
        k=$(attack_key)
        if [ -n "$k" ]; then
            quiet=0
            keys "$k"
        elif [ $quiet -ge 10 ]; then
            quiet=0
            keys "$(step_aside_key "$i")"
        else
            quiet=$((quiet + 1))
            keys s s s s s
        fi
        turn_passed "$t" || true
        i=$((i + 1))
    done
    fail "no monster ever killed the player"
}

# second_copy ARGS: starts another copy on the same user directory in a tmux session
# of its own ($session-other, closed at the end), which must stop at the lock with status 1.
second_copy() {
    other="$session-other"
    trap 'tmux kill-session -t "$other" 2>/dev/null || true; cleanup' EXIT
    rm -f "$work/other"
    tmux kill-session -t "$other" 2>/dev/null || true
    tmux new-session -d -s "$other" -x 90 -y 25 \
        "env HOME='$HOME' XDG_CONFIG_HOME='$XDG_CONFIG_HOME' ASAN_OPTIONS='$ASAN_OPTIONS' UBSAN_OPTIONS='$UBSAN_OPTIONS' '$MORVU_BIN' $*; echo \$? > '$work/other'; sleep 30"
    other_shows "Welcome to the game of Morvu!"
    tmux send-keys -t "$other" Escape
    other_shows "Could not lock the savegame file: Resource temporarily unavailable"
    tmux send-keys -t "$other" Escape
    i=0
    while [ ! -s "$work/other" ]; do
        [ $i -lt 200 ] || fail "the second copy did not end"
        sleep 0.1
        i=$((i + 1))
    done
    expect_eq "$(cat "$work/other")" 1 "status of the second copy ($*)"
}

# other_shows TEXT: polls the second copy's screen until it shows TEXT.
other_shows() {
    i=0
    while ! tmux capture-pane -p -t "$other" | tr '\n' ' ' | grep -qF "$1"; do
        [ $i -lt 200 ] || fail "the second copy did not show [$1]"
        sleep 0.1
        i=$((i + 1))
    done
}
