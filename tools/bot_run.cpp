// One robot game from its seed: made, played, checked, saved and loaded, recorded and destroyed.
#include "bot_run.h"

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
#include "player/player.h"
#include "world/invariants.h"
#include "world/savegame.h"
#include "world/world.h"

namespace {

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Faults of the game, found by the robot; they end its game.
struct bot_fault {
    std::string what;
};

void check(std::uint32_t clock_before, bool timewarp, bool whole)
{
    std::vector<std::string> failures;
    if (whole)
        failures = game_check_invariants(morvu);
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
    const std::string first = read_file(morvu_savefile);
    morvu = game_destroy(morvu);
    game_make_empty();
    const auto text = savegame_decompress(first);
    const nlohmann::ordered_json object =
        text ? nlohmann::ordered_json::parse(*text, nullptr, false) : nlohmann::ordered_json();
    if (!text || object.is_discarded() || !game_deserialize(object))
        throw bot_fault{"the saved game does not load"};
    if (!game_save(morvu))
        throw bot_fault{"the loaded game could not be saved"};
    if (read_file(morvu_savefile) != first)
        throw bot_fault{"the loaded game saves differently from the saved one"};
    // The way the program loads it, messages of the welcome and all.
    morvu = game_destroy(morvu);
    game_make_empty();
    if (!game_load())
        throw bot_fault{"the saved game does not load through the program's path"};
}

void finish(bot_result& r)
{
    if (morvu) {
        r.turns = morvu->gtime;
        r.depth = morvu->p->stats.deepest_level;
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
    config.no_autosave = true;
    bot_ask_install();
}

bot_result bot_play_game(std::uint32_t seed, const bot_options& options,
                         void (*after_action)(std::uint64_t action, void* data), void* data)
{
    bot_result r;
    r.seed = seed;
    bot_player b;
    b.rng.reseed(seed);
    bot_ask_state& ask = bot_ask();
    ask.rng = &b.rng;
    ask.decline_all = false;

    rand_seed_number(seed);
    game_config cfg;
    cfg.name = "Robot";
    cfg.gender = b.rng.percent(50) ? "f" : "m";
    cfg.stats = std::string(1, static_cast<char>('a' + b.rng.below(6)));
    game_init(cfg);

    std::uint64_t& action = r.actions;
    try {
        for (;;) {
            if (morvu->gtime >= options.turns) {
                r.cause = "turns";
                break;
            }
            if (options.actions && action >= options.actions) {
                r.cause = "actions";
                break;
            }
            const std::uint32_t before = morvu->gtime;
            action++;
            bot_act(b);
            check(before, ask.timewarp_chosen, options.check_every && action % options.check_every == 0);
            if (options.save_every && b.rng.below(options.save_every) == 0)
                save_round_trip();
            if (after_action)
                after_action(action, data);
        }
    } catch (const game_over& over) {
        const auto cause = static_cast<player_cod>(over.cause);
        r.cause = cause == PD_WON ? "won" : player_cod_string(cause);
        finish(r);
        r.score = player_calc_score(morvu->p.get(), cause == PD_WON);
        ask.decline_all = true;
        player_game_record(morvu->p.get(), cause, over.detail);
    } catch (const savegame_error& error) {
        r.cause = "fault";
        r.fault = strf("action %llu: %s", static_cast<unsigned long long>(action), error.message.c_str());
    } catch (const bot_fault& fault) {
        r.cause = "fault";
        r.fault = strf("action %llu: %s", static_cast<unsigned long long>(action), fault.what.c_str());
    }
    finish(r);
    if (r.score == 0 && morvu && r.cause != "fault")
        r.score = player_calc_score(morvu->p.get(), false);
    game_delete_savefile();
    if (morvu)
        morvu = game_destroy(morvu);
    ask.decline_all = false;
    ask.rng = nullptr;
    return r;
}
