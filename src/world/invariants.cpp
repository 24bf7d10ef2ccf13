// The rules that the game's records keep between actions.
#include "world/invariants.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "combat/effects.h"
#include "core/stored.h"
#include "core/game.h"
#include "core/i18n.h"
#include "core/utils.h"
#include "dungeon/map.h"
#include "dungeon/spheres.h"
#include "items/inventory.h"
#include "items/items.h"
#include "monsters/monsters.h"
#include "player/player.h"

namespace {

// A value above this was an unsigned counter taken below zero.
constexpr std::uint32_t wrapped = std::numeric_limits<std::int32_t>::max();

// One checker runs per call, and broken rules are gathered, not thrown. places must fill the
// placement table and the monster cells before every_item_placed and monster_rules read them, and
// begin_placements must stamp a new check before places marks anything.
class checker {
public:
    explicit checker(const game* g) : g_(g) {}

    std::vector<std::string> run()
    {
        // A new stamp makes every placement left from an earlier check invalid without clearing
        // the table.
        begin_placements();
        places();
        every_item_placed();
        player_rules();
        monster_rules();
        sphere_rules();
        effect_rules();
        pack_weight();
        if (g_->gtime > wrapped)
            fail(strf("the game clock has wrapped (%u)", g_->gtime));
        // Each identifier counter must stay within ID_LIMIT.
        for (const std::uint32_t counter : {g_->item_max_id, g_->effect_max_id, g_->monster_max_id})
            if (counter > ID_LIMIT)
                fail(strf("an identifier counter is past the limit (%u)", counter));
        return std::move(failures_);
    }

private:
    void fail(std::string what) { failures_.push_back(std::move(what)); }

    // Where an item lies, named only when a rule is broken.
    struct place {
        // For a cell, a is the map index and x, y the cell. For a monster or container, a is its
        // identifier. For the pack, store, monastery and home, only the kind is used.
        enum kind_t : std::uint8_t { cell, pack, monster, container, store, monastery, home } kind;
        std::uint32_t a = 0;
        int x = 0, y = 0;
    };

    static std::string name(const place& pl)
    {
        switch (pl.kind) {
        case place::cell: return strf("the cell %d,%d of map %u", pl.x, pl.y, pl.a);
        case place::pack: return "the pack";
        case place::monster: return strf("monster %u", pl.a);
        case place::container: return strf("container %u", pl.a);
        case place::store: return "the store";
        case place::monastery: return "the monastery";
        case place::home: return "the home";
        }
        return {};
    }

    // Records every item of inv as lying in `where`, with the content of containers.
    void visit(const inventory* inv, const place& where)
    {
        if (!inv)
            return;
        // Items are recorded in depth-first order, so an item's content is visited before the next
        // item of the same inventory.
        for (std::uint32_t oid : inv->content) {
            const item* it = game_item_get(g_, oid);
            if (!it) {
                fail(strf("%s holds the unknown item %u", name(where).c_str(), oid));
                continue;
            }
            // An item seen a second time is reported and not entered again. A container that holds
            // itself, or is held twice, therefore cannot make the walk recurse without end.
            if (const place* before = placed(oid)) {
                fail(strf("item %u lies both in %s and in %s", oid, name(*before).c_str(), name(where).c_str()));
                continue;
            }
            mark(oid, where);
            // A count of zero, or one above wrapped (an unsigned count taken below zero), is
            // reported.
            if (it->count == 0 || it->count > wrapped)
                fail(strf("item %u in %s counts %u", oid, name(where).c_str(), it->count));
            if (it->effects)
                effects_resolve(*it->effects, oid);
            visit(it->content.get(), place{place::container, oid});
        }
    }

    // One pass over the cells of every map visits their piles and notes their
    // monsters for the monster rules.
    void places()
    {
        // The list is static and reused, so it must be emptied before this pass fills it again.
        auto& monsters = monster_cells();
        monsters.clear();
        for (unsigned z = 0; z < MAP_MAX; z++) {
            const map* m = g_->maps[z].get();
            if (!m)
                continue;
            for (int y = 0; y < MAP_MAX_Y; y++)
                for (int x = 0; x < MAP_MAX_X; x++) {
                    const map_tile& cell = m->grid[y][x];
                    // Most cells hold neither.
                    if (!cell.ilist && !cell.m_oid)
                        continue;
                    // Empty piles are skipped, since they place nothing.
                    if (const inventory* pile = cell.ilist.get(); pile && !pile->content.empty())
                        visit(pile, place{place::cell, z, x, y});
                    // Cells are noted in map, row and column order, which monster_rules relies on
                    // for nothing but the columns it builds.
                    if (cell.m_oid)
                        monsters.push_back({cell.m_oid, pos_new(x, y, static_cast<int>(z))});
                }
        }
        if (const player* p = g_->p.get())
            visit(p->inventory.get(), place{place::pack});
        for (const auto& [oid, mon] : g_->monsters)
            visit(mon->inv.get(), place{place::monster, oid});
        visit(g_->store_stock.get(), place{place::store});
        visit(g_->monastery_stock.get(), place{place::monastery});
        visit(g_->player_home.get(), place{place::home});
    }

    // An item listed in the game but marked by no holder during this check lies nowhere.
    void every_item_placed()
    {
        for (const auto& [oid, it] : g_->items)
            if (!placed(oid))
                fail(strf("item %u lies nowhere", oid));
    }

    bool in(const inventory* inv, std::uint32_t oid) const { return inv && inv_contains(inv, oid); }

    // The holder is an item's identifier, or named.
    template <typename Holder>
    void effects_resolve(const effect_list& list, const Holder& holder)
    {
        // if constexpr chooses the message at compile time. An item is named by its identifier,
        // and any other holder by text; std::string(holder) accepts both a literal and a
        // std::string.
        for (std::uint32_t oid : list)
            if (!game_effect_get(g_, oid)) {
                if constexpr (std::is_same_v<Holder, std::uint32_t>)
                    fail(strf("item %u holds the unknown effect %u", holder, oid));
                else
                    fail(strf("%s holds the unknown effect %u", std::string(holder).c_str(), oid));
            }
    }

    // The equipment slots are pointers to members of player. Any nonzero slot must name an item in
    // the pack.
    void player_rules()
    {
        const player* p = g_->p.get();
        if (!p)
            return;
        for (auto slot : player_equipment_slots)
            if (const std::uint32_t oid = p->*slot; oid && !in(p->inventory.get(), oid))
                fail(strf("an equipment slot holds item %u, which is not in the pack", oid));
        effects_resolve(p->effects, "the player");
        // The bounds on hit points and mana are checked only while hp is above 0, which also makes
        // the cast of hp to unsigned keep its value.
        if (p->hp > 0) {
            if (static_cast<unsigned>(p->hp) > player_get_hp_max(p))
                fail(strf("the player has %d of %u hit points", p->hp, player_get_hp_max(p)));
            // A negative mp is caught before the cast, which would otherwise turn it into a huge
            // unsigned value.
            if (p->mp < 0 || static_cast<unsigned>(p->mp) > player_get_mp_max(p))
                fail(strf("the player has %d of %u mana", p->mp, player_get_mp_max(p)));
        }
        for (const auto& [value, name] : {std::pair{p->bank_account, "the bank balance"},
                                         std::pair{p->outstanding_taxes, "the taxes owed"},
                                         std::pair{p->hp_max, "the maximum hit points"},
                                         std::pair{p->mp_max, "the maximum mana"}})
            if (value > wrapped)
                fail(strf("%s has wrapped (%u)", name, value));
    }

    bool dead(std::uint32_t oid) const
    {
        return std::find(g_->dead_monsters.begin(), g_->dead_monsters.end(), oid) != g_->dead_monsters.end();
    }

    // Dead monsters are still checked for their weapon, effects and leader, but they are exempt
    // from standing on a cell and from bounds on hit points.
    void monster_rules()
    {
        for (const auto& [oid, mon] : g_->monsters) {
            if (mon->eq_weapon && !in(mon->inv.get(), mon->eq_weapon))
                fail(strf("monster %u wields item %u, which it does not carry", oid, mon->eq_weapon));
            if (!mon->effects.empty())
                effects_resolve(mon->effects, strf("monster %u", oid));
            if (mon->leader && !game_monster_get(g_, mon->leader))
                fail(strf("monster %u follows the unknown leader %u", oid, mon->leader));
            if (dead(oid))
                continue;
            // z is checked against MAP_MAX before it indexes the maps.
            if (!pos_valid(mon->pos) || mon->pos.z >= MAP_MAX) {
                fail(strf("monster %u stands nowhere", oid));
                continue;
            }
            if (mon->hp <= 0 || mon->hp > mon->hp_max)
                fail(strf("the living monster %u has %d of %d hit points", oid, mon->hp, mon->hp_max));
            const map* m = g_->maps[mon->pos.z].get();
            // The monster's own cell must name it back. Together with the pass over the cells,
            // this ties the two records both ways.
            if (m->grid[mon->pos.y][mon->pos.x].m_oid != oid)
                fail(strf("monster %u is not on its cell %d,%d of map %u", oid, mon->pos.x, mon->pos.y, mon->pos.z));
        }
        // The columns of monsters each map keeps must name exactly these cells.
        std::array<std::array<std::uint32_t, MAP_MAX_X>, MAP_MAX> columns{};
        for (const auto& [oid, pos] : monster_cells()) {
            const int x = pos.x, y = pos.y;
            const unsigned z = pos.z;
            // Each map keeps, for every column x, a mask with bit y set where a monster stands.
            // For example, a monster at 4,2 of map 1 sets bit 2 (value 4) of columns[1][4].
            columns[z][static_cast<std::size_t>(x)] |= std::uint32_t{1} << y;
            const monster* mon = game_monster_get(g_, oid);
            if (!mon)
                fail(strf("the cell %d,%d of map %u names the unknown monster %u", x, y, z, oid));
            else if (!pos_identical(mon->pos, pos))
                fail(strf("the cell %d,%d of map %u names monster %u, which is elsewhere", x, y, z, oid));
        }
        // The whole rebuilt array of masks is compared with the map's own, for each map that
        // exists.
        for (unsigned z = 0; z < MAP_MAX; z++)
            if (const map* m = g_->maps[z].get(); m && m->monster_rows != columns[z])
                fail(strf("the columns of monsters of map %u differ from its cells", z));
    }

    void sphere_rules()
    {
        for (const auto& s : g_->spheres) {
            if (!pos_valid(s->pos) || s->pos.z >= MAP_MAX)
                fail("a sphere rolls nowhere");
            // A sphere's owner must be null or the game's player.
            if (s->owner && s->owner != g_->p.get())
                fail("a sphere belongs to a player who is not in the game");
        }
    }

    void effect_rules()
    {
        for (const auto& [oid, e] : g_->effects) {
            if (e->item && !game_item_get(g_, e->item))
                fail(strf("effect %u belongs to the unknown item %u", oid, e->item));
            if (e->turns > wrapped)
                fail(strf("effect %u has wrapped (%u turns)", oid, e->turns));
        }
    }

    // A total taken without the wrap of unsigned arithmetic.
    std::uint64_t weight_of(const inventory* inv) const
    {
        std::uint64_t sum = 0;
        if (!inv)
            return sum;
        for (std::uint32_t oid : inv->content)
            if (const item* it = game_item_get(g_, oid))
                sum += it->type == IT_CONTAINER ? item_weight(it) - inv_weight(it->content.get()) + weight_of(it->content.get())
                                                : item_weight(it);
        return sum;
    }

    void pack_weight()
    {
        const player* p = g_->p.get();
        if (!p || !p->inventory)
            return;
        const unsigned weight = inv_weight(p->inventory.get());
        // The pack's kept weight must equal the recomputed weight of its items.
        if (const std::uint64_t sum = weight_of(p->inventory.get()); sum != weight)
            fail(strf("the pack weighs %u, its items %llu", weight, static_cast<unsigned long long>(sum)));
    }

    const game* g_;
    // Where each item lies, by identifier: valid for the entries stamped by this check.
    // Kept across checks, so that a check allocates nothing once the game has grown.
    struct placement {
        std::uint32_t stamp = 0;
        place where{};
    };
    static std::vector<placement>& placements()
    {
        // The table is static, so its size persists between checks, and one check's entries stay
        // until a later stamp overrides them.
        static std::vector<placement> table;
        return table;
    }
    static std::uint32_t& current_stamp()
    {
        static std::uint32_t stamp = 0;
        return stamp;
    }

    void begin_placements()
    {
        auto& table = placements();
        // The table grows to item_max_id + 1 slots, so every identifier up to the counter has a
        // slot.
        if (table.size() <= g_->item_max_id)
            table.resize(g_->item_max_id + 1);
        // When the stamp wraps to 0, every entry is cleared and counting restarts at 1. Otherwise
        // entries from about four billion checks earlier could carry the current stamp again.
        if (++current_stamp() == 0) {
            for (placement& entry : table)
                entry.stamp = 0;
            current_stamp() = 1;
        }
    }

    const place* placed(std::uint32_t oid) const
    {
        const auto& table = placements();
        // Identifiers beyond the table, or with an older stamp, count as not placed in this check.
        return oid < table.size() && table[oid].stamp == current_stamp() ? &table[oid].where : nullptr;
    }

    void mark(std::uint32_t oid, const place& where)
    {
        auto& table = placements();
        // An identifier above item_max_id still gets a slot here, so it can be reported when it is
        // held twice.
        if (oid >= table.size())
            table.resize(oid + 1);
        table[oid] = {current_stamp(), where};
    }
    // The monster named by each cell of the maps, in map, row and column order;
    // kept across checks as the placements are.
    struct monster_cell {
        std::uint32_t oid;
        position pos;
    };
    static std::vector<monster_cell>& monster_cells()
    {
        static std::vector<monster_cell> cells;
        return cells;
    }
    std::vector<std::string> failures_;
};

} // namespace

std::vector<std::string> game_check_invariants(const game* g)
{
    // A null game gives a single failure line instead of a check.
    if (!g)
        return {"there is no game"};
    return checker(g).run();
}

std::optional<std::string> game_check_clock(std::uint32_t before, std::uint32_t after, bool timewarp)
{
    // An equal clock passes. For example, before 100 and after 99 fails unless time warp was in
    // effect.
    if (after < before && !timewarp)
        return strf("the game clock went back from %u to %u", before, after);
    return std::nullopt;
}
