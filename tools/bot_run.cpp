// One robot game from its seed: made, played, checked, saved and loaded, recorded and destroyed.
#include "bot_run.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "bot_ask.h"
#include "bot_play.h"
#include "core/config.h"
#include "core/game.h"
#include "core/program.h"
#include "core/random.h"
#include "core/utils.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "world/invariants.h"
#include "world/savegame.h"
#include "world/world.h"

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Faults of the game, found by the robot; they end its game.
struct bot_fault {
    // The failures found, joined with "; ".
    std::string what;
};

// Throws bot_fault when anything fails. The game's invariants are checked only when whole is set,
// but the clock is checked every time; failures "a" and "b" become "a; b".
void check(std::uint32_t clock_before, bool timewarp, bool whole)
{
    std::vector<std::string> failures;
    if (whole)
        failures = game_check_invariants(morvu);
    // Compares the clock before the action with the clock now, letting it jump when the player
    // chose a time warp.
    if (auto clock = game_check_clock(clock_before, morvu->gtime, timewarp))
        failures.push_back(*clock);
    if (failures.empty())
        return;
    std::string what;
    for (const std::string& f : failures)
        what += (what.empty() ? "" : "; ") + f;
    throw bot_fault{what};
}

// Saves, loads into a fresh record, saves again and compares the files; play goes on
// from the game loaded from the file.
void save_round_trip()
{
    if (!game_save(morvu))
        throw bot_fault{"the game could not be saved"};
    // The first save's bytes, kept to compare against the save of the loaded game.
    const std::string first = read_file(morvu_savefile);
    // The game is destroyed and an empty record made, so that everything the next save holds comes
    // from the file.
    morvu = game_destroy(morvu);
    game_make_empty();
    const auto text = savegame_decompress(first);
    // Parsing with exceptions off: bad text gives a discarded value rather than throwing.
    const nlohmann::ordered_json object =
        text ? nlohmann::ordered_json::parse(*text, nullptr, false) : nlohmann::ordered_json();
    if (!text || object.is_discarded() || !game_deserialize(object))
        throw bot_fault{"the saved game does not load"};
    if (!game_save(morvu))
        throw bot_fault{"the loaded game could not be saved"};
    // Any state the load drops or changes shows as a difference between the two files.
    if (read_file(morvu_savefile) != first)
        throw bot_fault{"the loaded game saves differently from the saved one"};
    // The way the program loads it, messages of the welcome and all.
    morvu = game_destroy(morvu);
    // The file written by the second save is loaded again, this time through game_load.
    game_make_empty();
    if (!game_load())
        throw bot_fault{"the saved game does not load through the program's path"};
}

// The action and the messages of the turns since the last one.
void trace(std::uint64_t action, std::uint32_t& told)
{
    // There is no game before it is made or after it is destroyed.
    if (!morvu)
        return;
    const player* p = morvu->p.get();
    std::fprintf(stderr, "%llu: turn %u, hp %d/%u, map %d at %d,%d\n", static_cast<unsigned long long>(action),
                 morvu->gtime, p->hp, player_get_hp_max(p), p->pos.z, p->pos.x, p->pos.y);
    const message_log* log = morvu->log.get();
    for (std::size_t i = 0; i < log_length(log); i++)
        if (const message_log_entry& e = log_get_entry(log, i); e.gtime >= told)
            std::fprintf(stderr, "    %u: %s\n", e.gtime, e.message.c_str());
    told = morvu->gtime;
}

// Records the turns, the deepest level and the coverage, but only while a game record exists.
void finish(bot_result& r, bot_coverage_watch& watch)
{
    if (morvu) {
        r.turns = morvu->gtime;
        r.depth = morvu->p->stats.deepest_level;
        watch.finish(*morvu);
    }
}

} // namespace

void bot_setup(const std::string& libdir, const std::string& userdir)
{
    const std::filesystem::path lib(libdir);
    morvu_libdir = libdir;
    morvu_mazefile = (lib / "maze").string();
    morvu_mesgfile = (lib / "morvu.msg").string();
    morvu_helpfile = (lib / "morvu.hlp").string();
    morvu_fortunes = (lib / "fortune").string();
    const std::filesystem::path user(userdir);
    morvu_savefile = (user / "morvu.sav").string();
    morvu_highscores = (user / "highscores").string();
    morvu_inifile = (user / "morvu.ini").string();
    // The game writes no saves of its own, so the savefile changes only when the robot saves.
    config.no_autosave = true;
    bot_ask_install();
}

// Three generators: the robot's draws from the seed, the save schedule from its complement, and
// the game's own from rand_seed_number. A robot choice therefore never shifts a game draw.
bot_game::bot_game(std::uint32_t seed, const bot_options& options)
    : options_(options), player_(std::make_unique<bot_player>()), saves_(std::make_unique<bot_random>(~std::uint64_t{seed}))
{
    result_.seed = seed;
    player_->rng.reseed(seed);
    player_->bold = options.immortal;
    player_->dive = options.dive;
    bot_ask_state& ask = bot_ask();
    ask.rng = &player_->rng;
    ask.decline_all = false;
    ask.immortal = options.immortal;

    rand_seed_number(seed);
    game_config cfg;
    cfg.name = "Robot";
    static const char* const genders[] = {"f", "m"};
    static const char* const presets[] = {"a", "b", "c", "d", "e", "f"};
    // Gender and stat preset are drawn from the robot's generator before game_init.
    cfg.gender = genders[player_->rng.below(2)];
    cfg.stats = presets[player_->rng.below(6)];
    cfg.wizard = options.immortal;
    config.difficulty = options.difficulty;
    game_init(cfg);
}

bot_game::~bot_game()
{
    end();
}

// Only the first call does anything. It resets the question state, so a later game starts without
// this game's generator.
void bot_game::end()
{
    if (over_)
        return;
    over_ = true;
    game_delete_savefile();
    if (morvu)
        morvu = game_destroy(morvu);
    bot_ask_state& ask = bot_ask();
    ask.decline_all = false;
    ask.immortal = false;
    ask.rng = nullptr;
}

bool bot_game::step()
{
    if (over_)
        return false;
    bot_result& r = result_;
    std::uint64_t& action = r.actions;
    bot_ask_state& ask = bot_ask();
    try {
        // Limits are tested before the action. With actions set to 100, the 101st step ends the
        // game as "actions".
        if (morvu->gtime >= options_.turns)
            r.cause = "turns";
        else if (options_.actions && action >= options_.actions)
            r.cause = "actions";
        if (!r.cause.empty()) {
            finish(r, watch_);
            r.score = player_calc_score(morvu->p.get(), false);
            end();
            return false;
        }
        const std::uint32_t before = morvu->gtime;
        action++;
        watch_.before(*morvu);
        bot_act(*player_);
        // The record is gone when the action ended or replaced the game.
        if (morvu)
            watch_.after(*morvu, ask);
        if (options_.trace)
            trace(action, logged_);
        // The whole check runs on every check_every-th action, so with 3 it runs on actions 3, 6,
        // 9. With 0 the && stops before the modulo, so only the clock is checked.
        check(before, ask.timewarp_chosen, options_.check_every && action % options_.check_every == 0);
        // With save_every 10, below(10) is 0 about once in ten actions.
        if (options_.save_every && saves_->below(options_.save_every) == 0)
            save_round_trip();
        return true;
    } catch (const game_over& over) {
        const auto cause = static_cast<player_cod>(over.cause);
        watch_.after(*morvu, ask);
        watch_.ended(cause);
        r.cause = cause == PD_WON ? "won" : player_cod_string(cause);
        // The monster's name is added only when the detail is a valid monster type.
        if (cause == PD_MONSTER && over.detail >= 0 && over.detail < MT_MAX)
            r.cause.append(" ").append(monster_type_name(static_cast<monster_t>(over.detail)));
        finish(r, watch_);
        r.score = player_calc_score(morvu->p.get(), cause == PD_WON);
        // Any question asked while the memorial is written is declined.
        ask.decline_all = true;
        player_game_memorial(morvu->p.get(), cause, player_game_record(morvu->p.get(), cause, over.detail));
    } catch (const savegame_error& error) {
        r.cause = "fault";
        // Errors from the saved game end play as a fault, tagged with the action number.
        r.fault = strf("action %llu: %s", static_cast<unsigned long long>(action), error.message.c_str());
    } catch (const bot_fault& fault) {
        r.cause = "fault";
        r.fault = strf("action %llu: %s", static_cast<unsigned long long>(action), fault.what.c_str());
    }
    // For faults this is where turns and depth are recorded before the game is destroyed.
    finish(r, watch_);
    end();
    return false;
}

bot_result bot_play_game(std::uint32_t seed, const bot_options& options)
{
    bot_game g(seed, options);
    // Steps until the game ends. The destructor's call to end then does nothing.
    while (g.step())
        ;
    return g.result();
}
