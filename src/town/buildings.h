// The town's buildings: bank, revenue office, home, shops, monastery and school.
#pragma once

struct game;
struct player;

// Taxes owed on an income.
unsigned calc_tax_debt(unsigned income);
void building_bank_calc_interest(game* g);
void building_dndstore_init();
void building_monastery_init();
