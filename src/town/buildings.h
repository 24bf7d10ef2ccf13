// The town's buildings: payments, bank, revenue office, home, shops, monastery and school.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct game;
struct player;
struct item;
struct inventory;

// Taxes owed on an income.
unsigned calc_tax_debt(unsigned income);
void building_bank_calc_interest(game* g);
void building_dndstore_init();
void building_monastery_init();

// Payments: from the bank when the balance covers the amount, else from the gold carried.
bool building_player_check(const player* p, unsigned amount);
void building_player_charge(player* p, unsigned amount);

// The buildings' dialogues; each returns the turns still to spend.
int building_bank(player* p);
int building_vrs(player* p);
int building_home(player* p);
int building_dndstore(player* p);
int building_tradepost(player* p);
int building_monastery(player* p);
int building_school(player* p);
int building_scribe_scroll(player* p);

// The buying window over a stock.
void building_shop(player* p, std::unique_ptr<inventory>* inv, const char* title);

// Item window actions. Sell: the player buys it from the stock inv. Buy: the player
// sells it, and the stock inv takes it (gems and ordinary weapons are destroyed).
void building_item_sell(player* p, std::unique_ptr<inventory>* inv, item* it);
void building_item_buy(player* p, std::unique_ptr<inventory>* inv, item* it);
void building_item_identify(player* p, std::unique_ptr<inventory>* inv, item* it);
void building_item_repair(player* p, std::unique_ptr<inventory>* inv, item* it);
// Whether the player may offer it for sale: not worn and, for a container, empty.
bool building_item_is_sellable(player* p, std::unique_ptr<inventory>* inv, item* it);

// A menu over the options offered; with none it shows its text alone. Returns the
// index into options, or -1 when left.
int building_menu(const char* title, const std::string& text, const std::vector<std::string>& options,
                  const std::vector<bool>& disabled = {}, const std::vector<std::string>& details = {});
