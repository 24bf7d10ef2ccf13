// Benchmarks of a new game, the game clock and the map timers.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench_support.h"
#include "dungeon/map.h"
#include "monsters/monsters.h"
#include "player/player.h"

// One whole new game: the player, the stocks and fourteen furnished levels.
static void BM_game_new(benchmark::State& state)
{
    bench_game g;
    game_config config;
    config.name = "Bench";
    config.gender = "m";
    config.stats = "a";
    for (auto _ : state) {
        morvu = game_destroy(morvu);
        game_init(config);
    }
    state.counters["items"] = static_cast<double>(morvu->items.size());
}
BENCHMARK(BM_game_new)->Unit(benchmark::kMillisecond);

// A new game holds about a hundred monsters; each round of repopulation
// tops its maps up again, and after some two thousand turns the game holds
// what it will hold for the rest of play, about 280. The benchmarks time
// turns of such a game, played on from a new one outside the timing, and
// start again from the same new game before the game drifts further (on D1
// the level's monsters close in on the player and crowd round him).
constexpr int warm_up_turns = 2000;
constexpr int timed_turns = 500;

// Monsters of the game, and those on the maps whose monsters act in full.
void count_monsters(benchmark::State& state)
{
    const unsigned level = morvu->p->pos.z;
    unsigned near = 0;
    for (unsigned n = 0; n < MAP_MAX; n++)
        if ((n + 1 >= level && n <= level + 1) || (n == 11 && level == 0))
            near += game_map(morvu, n)->mcount;
    state.counters["monsters"] = static_cast<double>(morvu->monsters.size());
    state.counters["near"] = static_cast<double>(near);
}

// A new game played on until it is fully populated, the player then taking the stairs down to level.
void populate(unsigned level)
{
    for (int turn = 0; turn < warm_up_turns; turn++)
        game_spin_the_wheel(morvu);
    if (level != 0)
        player_map_enter(morvu->p.get(), game_map(morvu, level), false);
}

// World turns of a fully populated game, with the player on the given map. A player who
// would not live through the monsters of the map is healed before every turn, and the
// game starts again should he die all the same.
void spin_on(benchmark::State& state, unsigned level, bool healed = false)
{
    bench_game g;
    populate(level);
    count_monsters(state);
    int turns = 0;
    unsigned deaths = 0;
    for (auto _ : state) {
        if (++turns > timed_turns) {
            state.PauseTiming();
            g.restart();
            populate(level);
            turns = 1;
            state.ResumeTiming();
        }
        if (healed) {
            player* p = morvu->p.get();
            p->hp_max = std::max(p->hp_max, 5000u);
            p->hp = static_cast<int>(player_get_hp_max(p));
        }
        try {
            game_spin_the_wheel(morvu);
        } catch (const game_over&) {
            state.PauseTiming();
            deaths++;
            g.restart();
            populate(level);
            turns = 1;
            state.ResumeTiming();
        }
    }
    if (healed)
        state.counters["deaths"] = deaths;
}

// The player in town, where a new game puts him: the townsfolk and the
// monsters of D1 and V1 act in full, the rest only age.
static void BM_game_spin_the_wheel(benchmark::State& state)
{
    spin_on(state, 0);
}
BENCHMARK(BM_game_spin_the_wheel);

// The player on D1 among its monsters, which notice him and close in.
static void BM_game_spin_the_wheel_d1(benchmark::State& state)
{
    spin_on(state, 1);
}
BENCHMARK(BM_game_spin_the_wheel_d1);

// The player deep in the volcano, among its fiercest monsters, which wake and come for him.
static void BM_game_spin_the_wheel_v3(benchmark::State& state)
{
    spin_on(state, MAP_MAX - 1, true);
}
BENCHMARK(BM_game_spin_the_wheel_v3);

// The first monster next to the player, if any; otherwise a monster of the level
// is born on a free cell beside him, so that a fight is always going on.
monster* opponent_beside(const player* p)
{
    const map* here = game_map(morvu, p->pos.z);
    position free = pos_invalid;
    for (int dir = GD_SW; dir < GD_MAX; dir++) {
        if (dir == GD_CURR)
            continue;
        const position next = pos_move(p->pos, static_cast<direction>(dir));
        if (!pos_valid(next))
            continue;
        if (monster* m = map_get_monster_at(here, next))
            return m;
        if (!pos_valid(free) && map_pos_validate(here, next, LE_MONSTER, false))
            free = next;
    }
    return pos_valid(free) ? monster_new_by_level(free) : nullptr;
}

// The player on D1 in a fight that never ends: each turn he strikes a monster
// beside him, one that is born there when none stands there, and the world turns
// with its replies; he is healed after every turn.
static void BM_game_spin_the_wheel_fights(benchmark::State& state)
{
    bench_game g;
    populate(1);
    count_monsters(state);
    int turns = 0;
    unsigned blows = 0;
    unsigned replies = 0;
    for (auto _ : state) {
        if (++turns > timed_turns) {
            state.PauseTiming();
            g.restart();
            populate(1);
            turns = 1;
            state.ResumeTiming();
        }
        player* p = morvu->p.get();
        if (monster* m = opponent_beside(p)) {
            player_attack(p, m);
            blows++;
        }
        p->attacked = false;
        game_spin_the_wheel(morvu);
        replies += p->attacked;
        p->hp = static_cast<int>(player_get_hp_max(p));
    }
    state.counters["blows"] = benchmark::Counter(blows, benchmark::Counter::kAvgIterations);
    state.counters["attacked"] = benchmark::Counter(replies, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_game_spin_the_wheel_fights);

static void BM_map_timer_all_maps(benchmark::State& state)
{
    bench_game g;
    for (auto _ : state)
        for (unsigned n = 0; n < MAP_MAX; n++)
            map_timer(game_map(morvu, n));
}
BENCHMARK(BM_map_timer_all_maps);

// One turn of all maps with the given number of ground timers running on
// D1, spread over its cells; they are set again before they run out.
static void BM_map_timer_live(benchmark::State& state)
{
    bench_game g;
    map* d1 = game_map(morvu, 1);
    const int live = static_cast<int>(state.range(0));
    area_ptr cell = area_new(0, 0, 1, 1);
    area_point_set(cell.get(), 0, 0);
    const auto arm = [&] {
        for (int i = 0; i < live; i++) {
            const int index = i * (MAP_MAX_X * MAP_MAX_Y / live);
            cell->start_x = index % MAP_MAX_X;
            cell->start_y = index / MAP_MAX_X;
            map_set_tiletype(d1, cell.get(), map_tiletype_at(d1, pos_new(cell->start_x, cell->start_y, 1)), 250);
        }
    };
    int turns = 0;
    for (auto _ : state) {
        if (turns++ % 240 == 0)
            arm();
        for (unsigned n = 0; n < MAP_MAX; n++)
            map_timer(game_map(morvu, n));
    }
}
BENCHMARK(BM_map_timer_live)->Arg(16)->Arg(256);
