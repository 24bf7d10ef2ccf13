# Commands of the help whose main part comes later say so in the log instead of doing nothing.
. "$(dirname "$0")/lib.sh"

preset_character
start_game
wait_for "Welcome to the game of Morvu!"
keys Escape
wait_for "a) New Game"
keys a
wait_for "Welcome to Morvu 0.8.0!"

# The inventory, taking off, the equipment overview and the auto-pickup dialogue.
for key in i T Tab C-a; do
    keys C-l
    keys "$key"
    wait_for "Not available yet."
    # A turn's messages stay on the screen; rest one turn to clear them.
    keys .
    wait_gone "Not available yet."
done

keys C-s
wait_for "Saving games is not available yet."

quit_game
check_sanitizers
echo ok
