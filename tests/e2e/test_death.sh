# The end of a game: a wizard fighting on D1 at a deadly difficulty is asked "Really die?",
# lives on after "no" and dies after "yes"; the main menu then offers a new game, and a key
# typed while dying does not start it.
. "$(dirname "$0")/lib.sh"

# Fights whatever comes near, searching a few turns at a time otherwise, until the game
# asks whether to die; a level where nothing comes, or only what cannot kill, is left
# for the next one down.
fight_until_asked() {
    i=0
    quiet=0
    busy=0
    while [ $i -lt 800 ]; do
        if screen | grep -qF "Really die?"; then
            return 0
        fi
        t=$(turn)
        k=$(attack_key)
        if [ -n "$k" ] && [ $busy -lt 60 ]; then
            quiet=0
            busy=$((busy + 1))
            keys "$k"
        elif [ $quiet -ge 40 ] || [ $busy -ge 60 ]; then
            quiet=0
            busy=0
            keys -- -
        else
            quiet=$((quiet + 1))
            keys s
        fi
        turn_passed "$t" || true
        i=$((i + 1))
    done
    fail "no monster ever killed the player"
}

# At this difficulty every monster's blow is deadly.
mkdir -p "$XDG_CONFIG_HOME/morvu"
printf '[morvu]\nname=Tester\ngender=f\nstats=a\ndifficulty=60\n' > "$XDG_CONFIG_HOME/morvu/morvu.ini"
start_game -w --seed 1
begin_new_game
keys -- -
wait_for "Lvl: D1"

fight_until_asked
# A drained life fades to gray; every other death here is plain.
said=$(screen | tr '\n' ' ' | tr -s ' ')
case "$said" in
*"You die..."* | *"You fade to gray..."*) ;;
*) fail "no death message in [$said]" ;;
esac
# Saved, but the monster next to the player may strike again at once and the
# question come back.
keys n
i=0
until screen | tr '\n' ' ' | tr -s ' ' | grep -qF "WIZARD MODE. You stay alive."; do
    [ $i -lt 100 ] || fail "no word of staying alive"
    sleep 0.1
    i=$((i + 1))
done

# Dying for good, with a key typed at once after the answer: it belongs to the
# game that ended and must not start the next one.
fight_until_asked
keys y a
wait_for "a) New Game"
# Keys are taken in turn: had the "a" started a game, the "b" would not open the settings.
keys b
wait_for "Configure game defaults"
keys Escape
wait_for "a) New Game"

keys a
wait_gone "a) New Game"
wait_for "Welcome to Morvu 0.8.0!"
quit_game
check_sanitizers
