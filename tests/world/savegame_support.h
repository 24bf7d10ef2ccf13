// Helpers of the savegame tests: games played at random, saves read back without the greeting.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "combat/effects.h"
#include "core/program.h"
#include "core/random.h"
#include "dungeon/map.h"
#include "dungeon/spheres.h"
#include "items/inventory.h"
#include "items/items.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "support/scripted_ask.h"
#include "support/world.h"
#include "world/savegame.h"
#include "world/world.h"

using json = nlohmann::ordered_json;

inline std::string game_text()
{
    return game_serialize(morvu).dump(1, '\t');
}

// Where two long texts part: the line numbers and lines around the first difference; empty when equal.
inline std::string first_difference(const std::string& a, const std::string& b)
{
    if (a == b)
        return "";
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        at++;
    const std::size_t from = a.rfind('\n', at > 300 ? at - 300 : 0) == std::string::npos ? 0 : a.rfind('\n', at > 300 ? at - 300 : 0);
    const std::size_t line = static_cast<std::size_t>(std::count(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
    return "line " + std::to_string(line) + ":\n" + a.substr(from, at - from + 200) + "\n--- against ---\n"
        + b.substr(from, at - from + 200);
}

// Plays turns at random: steps (opening doors), rests, and now and then a change of map,
// a sphere of the player's or an effect on him. He is healed after every turn so that the
// game goes on; false when it ended all the same.
inline bool play_randomly(int turns)
{
    player* p = morvu->p.get();
    try {
        for (int turn = 1; turn <= turns; turn++) {
            const int dir = rand_1n(GD_MAX);
            int used = dir == GD_CURR ? 1 : player_move(p, static_cast<direction>(dir), true);
            if (turn % 97 == 0) {
                player_map_enter(p, game_map(morvu, static_cast<unsigned>(rand_0n(MAP_MAX))), false);
                used = 1;
            }
            // Spheres roll elsewhere, so that they do not end the game.
            if (turn % 61 == 0)
                morvu->spheres.push_back(sphere_new(pos_new(33, 8, static_cast<int>((p->pos.z + 7) % MAP_MAX)),
                                                    turn % 2 ? p : nullptr, 15));
            if (turn % 53 == 0)
                give_effect(p, ET_SPEED, 0, 40);
            if (used)
                player_make_move(p, used, false, nullptr);
            player_update_fov(p);
            p->hp = static_cast<std::int32_t>(player_get_hp_max(p));
        }
    } catch (const game_over& over) {
        ADD_FAILURE() << "the game ended by " << player_cod_string(static_cast<player_cod>(over.cause)) << " "
                      << over.detail;
        return false;
    }
    return true;
}

// A few items of the kinds that keep most of their record in the pack.
inline void fill_pack(player* p)
{
    for (item_t type : {IT_POTION, IT_SCROLL, IT_RING, IT_AMULET, IT_BOOK, IT_CONTAINER, IT_GEM, IT_AMMO})
        inv_add(&p->inventory, item_new_random(type));
}

// The saved file read into a fresh record without the greeting of a loaded game;
// false when it is refused.
inline bool read_save_file(const std::string& path)
{
    const std::string data = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }();
    const auto text = savegame_decompress(data);
    if (!text)
        return false;
    const json object = json::parse(*text, nullptr, false);
    if (morvu)
        morvu = game_destroy(morvu);
    game_make_empty();
    return !object.is_discarded() && game_deserialize(object);
}

class savegame_test : public game_test {
protected:
    void TearDown() override
    {
        game_test::TearDown();
        savegame_write_function_set(nullptr);
        config.no_autosave = false;
        // The lock of this test's file goes with its directory.
        if (sgfd >= 0) {
            close(sgfd);
            sgfd = -1;
        }
    }
};
