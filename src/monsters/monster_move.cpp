// Monster behaviour: a monster's turn.
#include "monsters/monsters.h"

monster* monster_move(monster* m)
{
    // Monsters wait where they stand until they learn to move.
    return m;
}
