// The game record, its registries and the game clock.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/assert.h"
#include "core/utils.h"

constexpr int MOBUL = 100;
constexpr int TIMELIMIT = 30000;
constexpr int MAP_MAX = 14;
constexpr int SAVEGAME_VERSION = 29;

struct player;
struct map;
struct item;
struct effect;
struct monster;
struct sphere;
struct inventory;

// Registries own what they hold: records refer to each other by identifier,
// and an object lives until it is destroyed through its module. They go
// through their records in identifier order and find one through a table
// indexed by identifier, since the game looks records up all the time.
template <typename T>
class registry {
public:
    using records = std::map<std::uint32_t, std::unique_ptr<T>>;
    using const_iterator = typename records::const_iterator;

    const_iterator begin() const { return records_.begin(); }
    const_iterator end() const { return records_.end(); }
    auto rbegin() const { return records_.rbegin(); }
    auto rend() const { return records_.rend(); }
    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    bool contains(std::uint32_t id) const { return find(id) != nullptr; }
    std::size_t count(std::uint32_t id) const { return contains(id) ? 1 : 0; }

    T* find(std::uint32_t id) const
    {
        if (id < index_.size())
            return index_[id];
        const auto it = records_.find(id);
        return it == records_.end() ? nullptr : it->second.get();
    }

    // The identifier must be free.
    void add(std::uint32_t id, std::unique_ptr<T> obj)
    {
        T* const record = obj.get();
        records_.emplace(id, std::move(obj));
        if (id >= INDEXED)
            return;
        if (id >= index_.size()) {
            index_.resize(std::max<std::size_t>(id + 1, index_.size() * 2), nullptr);
            used_.resize((index_.size() + 63) / 64, 0);
        }
        index_[id] = record;
        used_[id / 64] |= std::uint64_t{1} << (id % 64);
    }

    std::unique_ptr<T> remove(std::uint32_t id)
    {
        const auto it = records_.find(id);
        if (it == records_.end())
            return nullptr;
        std::unique_ptr<T> obj = std::move(it->second);
        records_.erase(it);
        if (id < index_.size()) {
            index_[id] = nullptr;
            used_[id / 64] &= ~(std::uint64_t{1} << (id % 64));
        }
        return obj;
    }

    // The record with the smallest identifier above the one given; none past the last.
    std::pair<std::uint32_t, T*> next_after(std::uint32_t id) const
    {
        // The table's identifiers in use are found 64 at a time.
        for (std::uint64_t n = std::uint64_t{id} + 1; n / 64 < used_.size(); n = (n / 64 + 1) * 64)
            if (const std::uint64_t bits = used_[n / 64] & (~std::uint64_t{0} << (n % 64))) {
                const auto found = static_cast<std::uint32_t>(n / 64 * 64 + std::countr_zero(bits));
                return {found, index_[found]};
            }
        // Every identifier below the table's end is in the table: ask the records past it.
        const auto scanned = std::max<std::uint32_t>(id, index_.empty() ? 0 : static_cast<std::uint32_t>(index_.size() - 1));
        const auto it = records_.upper_bound(scanned);
        return it == records_.end() ? std::pair<std::uint32_t, T*>{0, nullptr} : std::pair{it->first, it->second.get()};
    }

    // Calls fn(record) for every record up to identifier last, in identifier
    // order. fn may remove records, which are then passed over, and add
    // records above last; the table is read again after every call.
    template <typename F>
    void for_each_until(std::uint32_t last, F fn) const
    {
        std::uint32_t id = 0;
        for (std::size_t w = 0; w < used_.size(); w++) {
            std::uint64_t ahead = ~std::uint64_t{0};
            while (const std::uint64_t bits = used_[w] & ahead) {
                const int bit = std::countr_zero(bits);
                id = static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(bit));
                if (id > last)
                    return;
                // The bits above this one; none past the top, where the shift wraps to 0.
                ahead = ~((std::uint64_t{2} << bit) - 1);
                fn(index_[id]);
            }
        }
        // The records past the table, if any.
        if (!index_.empty())
            id = std::max(id, static_cast<std::uint32_t>(index_.size() - 1));
        for (;;) {
            const auto [next, record] = next_after(id);
            if (!record || next > last)
                return;
            id = next;
            fn(record);
        }
    }

    void erase(std::uint32_t id) { remove(id); }

    void clear()
    {
        records_.clear();
        index_.clear();
        used_.clear();
    }

private:
    // Identifiers from a damaged file may be huge: those are found in the records alone.
    static constexpr std::uint32_t INDEXED = 1u << 18;

    // Declared first, so that it outlives the records while they are destroyed.
    std::vector<T*> index_;
    // One bit for each entry of the table that holds a record.
    std::vector<std::uint64_t> used_;
    records records_;
};

struct game {
    game();
    ~game();
    game(const game&) = delete;
    game& operator=(const game&) = delete;

    std::unique_ptr<player> p;
    std::array<std::unique_ptr<map>, MAP_MAX> maps;
    std::int64_t time_start = 0;
    std::uint32_t gtime = 0;
    std::uint8_t difficulty = 0;
    std::unique_ptr<message_log> log;
    std::unique_ptr<inventory> store_stock;
    std::unique_ptr<inventory> monastery_stock;
    std::unique_ptr<inventory> player_home;
    // Per-kind arrays, sized by kinds that live above this layer (each checked in world/registries.cpp).
    std::array<int, 9> amulet_created{};
    std::array<int, 18> armour_created{};
    std::array<int, 25> weapon_created{};
    std::array<int, 65> monster_genocided{};
    std::array<int, 9> amulet_material_mapping{};
    std::array<int, 26> potion_desc_mapping{};
    std::array<int, 8> ring_material_mapping{};
    std::array<int, 25> scroll_desc_mapping{};
    std::array<int, 37> book_desc_mapping{};
    std::uint32_t item_max_id = 0;
    std::uint32_t effect_max_id = 0;
    std::uint32_t monster_max_id = 0;
    registry<item> items;
    registry<effect> effects;
    registry<monster> monsters;
    // Monsters that died this turn, destroyed at its end.
    std::vector<std::uint32_t> dead_monsters;
    std::vector<std::unique_ptr<sphere>> spheres;
    bool player_stats_set = false;
    bool cure_dianthr_created = false;
    bool wizard = false;
    bool fullvis = false;
};

extern game* morvu;

// The end of a game, thrown where it ends and caught by the loop of games.
struct game_over {
    int cause;
    // What did it (a monster, a trap, a tile type...), by the cause.
    int detail = 0;
    // Saved and left: the game is not over, only put away, and nothing is recorded.
    bool saved = false;
};

inline map* game_map(game* g, unsigned nmap)
{
    morvu_assert(g != nullptr && nmap < MAP_MAX);
    return g->maps[nmap].get();
}

// Registration takes ownership. With a stored identifier (loading) the object
// keeps it and the counter rises to the largest identifier seen; a stored
// identifier already in use is refused with 0 and the object is discarded.
std::uint32_t game_item_register(game* g, std::unique_ptr<item> it, std::uint32_t stored_id = 0);
std::uint32_t game_effect_register(game* g, std::unique_ptr<effect> e, std::uint32_t stored_id = 0);
std::uint32_t game_monster_register(game* g, std::unique_ptr<monster> m, std::uint32_t stored_id = 0);
std::unique_ptr<item> game_item_unregister(game* g, std::uint32_t id);
std::unique_ptr<effect> game_effect_unregister(game* g, std::uint32_t id);
std::unique_ptr<monster> game_monster_unregister(game* g, std::uint32_t id);
// The record of an identifier (not 0), or none. Inline: every turn asks thousands of times.
inline item* game_item_get(const game* g, std::uint32_t id)
{
    morvu_assert(g != nullptr && id != 0);
    return g->items.find(id);
}
inline effect* game_effect_get(const game* g, std::uint32_t id)
{
    morvu_assert(g != nullptr && id != 0);
    return g->effects.find(id);
}
inline monster* game_monster_get(const game* g, std::uint32_t id)
{
    morvu_assert(g != nullptr && id != 0);
    return g->monsters.find(id);
}

// Map n is topped up with monsters at turns divisible by n + 100.
bool game_map_repopulates(std::uint32_t gtime, unsigned nmap);

// Turns left until the time limit, and the same in mobuls rounded up.
unsigned game_remaining_turns(const game* g);
unsigned game_remaining_mobuls(const game* g);
