// What the robot's games met: levels, monsters, item kinds used, fixture actions, traps, services, endings.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "player/player.h"

struct bot_ask_state;
struct game;

enum bot_family : std::uint8_t {
    BF_LEVELS,
    BF_MONSTERS_MET,
    BF_MONSTERS_KILLED,
    BF_POTIONS,
    BF_SCROLLS,
    BF_SPELLS,
    BF_BOOKS,
    BF_RINGS,
    BF_AMULETS,
    BF_ARMOUR,
    BF_WEAPONS,
    BF_FIXTURES,
    BF_TRAPS,
    BF_BUILDINGS,
    BF_ENDINGS,
    BF_MAX
};

// The family's name as printed, its number of members and the name of one member.
const char* bot_family_name(bot_family f);
std::size_t bot_family_total(bot_family f);
std::string bot_family_member(bot_family f, std::size_t i);
// The member of the endings family that a cause of the end counts as; none for the others.
std::optional<std::size_t> bot_ending_of(player_cod cause);

// The members of every family met, by one game or merged over many.
class bot_coverage {
public:
    bot_coverage();

    void mark(bot_family f, std::size_t i) { seen_[f][i] = true; }
    bool seen(bot_family f, std::size_t i) const { return seen_[f][i]; }
    std::size_t count(bot_family f) const;
    void merge(const bot_coverage& other);

    // One line of text without spaces, and back; none for a malformed line.
    std::string serialize() const;
    static std::optional<bot_coverage> parse(const std::string& text);

    // A line "coverage <family> <seen>/<total>" per family; with detail, the names missed below each.
    void print(FILE* out, bool detail) const;

private:
    std::array<std::vector<bool>, BF_MAX> seen_;
};

// Feeds a game's record from the game's state around each action of the robot.
class bot_coverage_watch {
public:
    explicit bot_coverage_watch(bot_coverage& record) : record_(record) {}

    // Before the action: what the action's effects are told from.
    void before(const game& g);
    // After the action (also when it ended the game), with the robot's command and choices.
    void after(const game& g, const bot_ask_state& ask);
    // At the end of the game, by the cause of its end.
    void ended(player_cod cause);
    // When the game is over or stopped: what its statistics tell.
    void finish(const game& g);

private:
    void equipment(const game& g);
    void stat_items(const game& g, const bot_ask_state& ask);
    void messages(const game& g, const bot_ask_state& ask);
    void fixture(const game& g, const bot_ask_state& ask);
    void building(const game& g, const bot_ask_state& ask);

    bot_coverage& record_;
    std::uint32_t gtime_ = 0;
    int z_ = 0;
    player_stats stats_;
    std::uint32_t bank_ = 0;
    // The equipment last seen, so that only a change is looked up.
    std::array<std::uint32_t, 10> worn_{};
};
