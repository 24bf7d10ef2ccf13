// Windows about the player: the choice of a bonus-attribute preset and the wizard's fighting statistics.
#pragma once

struct player;

// The preset letter chosen, 0 for "not defined" (offered when allow_none), -1 when cancelled.
int display_select_bonus_stats(bool allow_none);

// Shows the fighting statistics and offers to save them in the documents folder.
void display_fighting_stats(player* p);
