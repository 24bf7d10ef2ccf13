# The command line: version, hall of fame, bad options, directories.
. "$(dirname "$0")/lib.sh"

out=$("$MORVU_BIN" --version) || fail "--version status"
expect_contains "$out" "Morvu version 0.8.0, built on" "version line"
expect_contains "$out" "Game lib directory:" "library line"
expect_contains "$out" "Game savefile version:	29" "savegame line"
[ -e "$XDG_CONFIG_HOME/morvu" ] && fail "--version created the user directory"

out=$("$MORVU_BIN" -D "$work/nowhere" 2>&1 </dev/null) && fail "missing user directory accepted"
expect_contains "$out" "Supplied user directory \"$work/nowhere\" does not exist." "userdir message"
: > "$work/file"
out=$("$MORVU_BIN" -D "$work/file" 2>&1 </dev/null) && fail "a file accepted as user directory"
expect_eq "$out" "Supplied user directory \"$work/file\" is not a directory." "userdir file message"

# The listings work whatever the user directory is.
for dir in "$work/nowhere" "$work/file"; do
    out=$("$MORVU_BIN" -v -D "$dir" 2>&1) || fail "-v with -D $dir"
    expect_contains "$out" "Morvu version 0.8.0, built on" "version with -D $dir"
    out=$("$MORVU_BIN" -h -D "$dir" 2>&1) || fail "-h with -D $dir"
    expect_contains "$out" "...room for improvement..." "hall of fame with -D $dir"
done

out=$("$MORVU_BIN" --highscores) || fail "--highscores status"
expect_eq "$out" "Morvu Hall of Fame
==================

...room for improvement..." "hall of fame listing"

out=$("$MORVU_BIN" --help) || fail "--help status"
for option in "-N, --no-autosave" "-w, --wizard" "-D, --userdir" "-h, --highscores" "-v, --version" \
    "Disable autosave" "Enable wizard mode" "Alternate directory for config file and saved games" \
    "Show highscores and exit" "Show version information and exit"; do
    expect_contains "$out" "$option" "help text"
done

"$MORVU_BIN" --bogus >/dev/null 2>"$work/err" && fail "bad option accepted"
status=$?
expect_eq "$status" 1 "bad option status"
expect_eq "$(cat "$work/err")" "option parsing failed: Unknown option --bogus" "bad option message"

# Found through the search path, the program still finds the library beside it.
out=$(PATH="$(dirname "$MORVU_BIN"):$PATH" morvu --version) || fail "run through PATH"
expect_contains "$out" "Game lib directory:	$(cd "$(dirname "$MORVU_BIN")" && pwd -P)/lib" "library beside the program"

# Without a library directory the program names both places it looked.
mkdir "$work/bare"
cp "$MORVU_BIN" "$work/bare/morvu"
if [ ! -d /usr/share/morvu ]; then
    "$work/bare/morvu" >/dev/null 2>"$work/err" && fail "missing library accepted"
    expect_contains "$(cat "$work/err")" "Could not find game library directory." "library message"
    expect_contains "$(cat "$work/err")" " * $work/bare/lib" "first path"
    expect_contains "$(cat "$work/err")" " * /usr/share/morvu" "second path"
fi

# A user directory that cannot be created is reported.
: > "$work/plain"
XDG_CONFIG_HOME="$work/plain" "$MORVU_BIN" >/dev/null 2>"$work/err" && fail "uncreatable user directory accepted"
expect_eq "$(cat "$work/err")" "Failed to create directory $work/plain/morvu." "mkdir message"

check_sanitizers
echo "ok"
