// The hall of fame: its entries, its file, the ranking and the listings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "player/player.h"

struct game;

// One finished game.
struct score_t {
    std::string player_name;
    player_sex sex = PS_NONE;
    std::uint64_t score = 0;
    std::uint32_t moves = 0;
    player_cod cod = PD_NONE;
    // By cod: an effect, monster, trap, tile, spell, item or fixture type, else a plain number.
    std::uint32_t cause = 0;
    std::int32_t hp = 0;
    std::uint32_t hp_max = 0;
    std::uint32_t level = 0;
    std::uint32_t level_max = 0;
    std::uint32_t dlevel = 0;
    std::uint32_t dlevel_max = 0;
    std::uint32_t difficulty = 0;
    std::int64_t time_start = 0;
    std::int64_t time_end = 0;
};

using score_ptr = std::unique_ptr<score_t>;
// Best first.
using score_list = std::vector<score_ptr>;

inline constexpr int sb_ver = 2;
inline constexpr std::size_t sb_entries = 100;

// How reading the file went.
enum class scores_file_state { missing, good, damaged };

struct scores_read_result {
    score_list scores;
    // Damaged: the file does not parse, or some of its entries were refused (the
    // good ones are in scores).
    scores_file_state state = scores_file_state::missing;
};

// The entry of the game g, ended by cod with the cause detail.
score_ptr score_new(const game* g, player_cod cod, int cause);
// Adds the entry to the file, which keeps the best sb_entries; returns the whole sorted
// list, in which the new entry may be the one past the kept ones. A damaged file is
// kept aside (see scores_backup_path) before it is replaced.
score_list score_add(score_ptr score);
// The entries of the hall of fame file; empty when it is missing or does not parse.
score_list scores_load();
scores_read_result scores_read(const std::filesystem::path& path);
// Replaces the file by the first sb_entries of the list; false (with a message in the
// game's log, if there is a game) on failure, which leaves the old file as it was.
bool scores_save(const score_list& list);
// The JSON text of the file, without whitespace.
std::string scores_to_json(const score_list& list);
// The list with mark-up, or the neighbourhood of score (an entry of list); none for an
// empty list.
std::string scores_to_string(const score_list& list, const score_t* score);
// How the game ended, as a sentence with mark-up (the name is escaped).
std::string score_death_description(const score_t& score, bool verbose);

// The cause detail by cod as stored: the name of its type's enumerator, or the empty
// text when the cause is a plain number or its value has no name; and back, false when
// text names no value of the type.
std::string score_cause_string(player_cod cod, std::uint32_t cause);
bool score_cause_value(player_cod cod, std::string_view text, std::uint32_t& cause);

// Where a damaged file is kept: "highscores.bak", or the first free "highscores.bak.N".
std::filesystem::path scores_backup_path(const std::filesystem::path& file);
