#!/bin/sh
# Fails when a source file includes a header of a higher layer, or curses outside src/ui.
# Layers, lowest first: core; the game folders; ui; app.
src="${1:-$(dirname "$0")/../../src}"

layer_of() {
    case "$1" in
    core) echo 0 ;;
    combat | items | dungeon | monsters | player | spells | town | world) echo 1 ;;
    ui) echo 2 ;;
    app) echo 3 ;;
    *) echo 9 ;;
    esac
}

status=0
for file in $(find "$src" -name '*.h' -o -name '*.cpp' | sort); do
    folder=$(basename "$(dirname "$file")")
    own=$(layer_of "$folder")
    if [ "$own" = 9 ]; then
        echo "$file: folder $folder belongs to no layer"
        status=1
        continue
    fi
    for target in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\)\/.*/\1/p' "$file" | sort -u); do
        theirs=$(layer_of "$target")
        if [ "$theirs" -gt "$own" ]; then
            echo "$file: includes $target/ from a lower layer"
            status=1
        fi
    done
    if [ "$folder" != ui ] && grep -Eq '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(n?curses|ncursesw/|panel)' "$file"; then
        echo "$file: includes curses outside src/ui"
        status=1
    fi
done
exit $status
