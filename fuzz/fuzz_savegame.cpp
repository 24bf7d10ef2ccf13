// The saved game as a fuzz target: loaded, checked, saved again and played for a few turns.
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "core/game.h"
#include "core/program.h"
#include "core/random.h"
#include "fuzz_files.h"
#include "fuzz_targets.h"
#include "player/player.h"
#include "world/invariants.h"
#include "world/savegame.h"
#include "world/world.h"

using json = nlohmann::ordered_json;

namespace {

// The save of a fresh game, made once, over which JSON inputs are merged.
const json& base_save()
{
    // Built only on the first call. A fixed random state and a removed save file make the base the
    // same for every input, and the game it came from is destroyed so that no game is left set.
    static const json base = [] {
        rand_set_state({1, 2, 3, 4});
        unlink(morvu_savefile.c_str());
        game_config settings;
        settings.name = "Fuzzer";
        settings.gender = "f";
        settings.stats = "a";
        game_init(settings);
        json object = game_serialize(morvu);
        morvu = game_destroy(morvu);
        return object;
    }();
    return base;
}

std::string file_content(const std::string& input)
{
    // Input that starts with the gzip magic bytes 0x1f 0x8b is written unchanged, so the fuzzer
    // reaches the decompressor directly.
    if (input.size() >= 2 && static_cast<unsigned char>(input[0]) == 0x1f && static_cast<unsigned char>(input[1]) == 0x8b)
        return input;
    json patch = json::parse(input, nullptr, false);
    // Text that is not a JSON object is still compressed, so the parser is fed malformed JSON
    // inside a valid gzip stream.
    if (patch.is_discarded() || !patch.is_object())
        return savegame_compress(input);
    json merged = base_save();
    // In a merge patch, a key set to null removes that key from the fresh game's save, and any
    // other value replaces or adds it.
    merged.merge_patch(patch);
    return savegame_compress(merged.dump());
}

void release_lock()
{
    // Closed between inputs; otherwise each run would leave one descriptor open.
    if (sgfd >= 0)
        close(sgfd);
    sgfd = -1;
}

[[noreturn]] void fault(const std::string& what)
{
    fprintf(stderr, "fuzz fault: %s\n", what.c_str());
    std::abort();
}

// A loaded game keeps the rules, is saved and read back, and plays on.
void check_loaded()
{
    for (const std::string& line : game_check_invariants(morvu))
        fault("loaded game breaks a rule: " + line);
    const json saved = game_serialize(morvu);
    // Going through dump and parse checks the text form of the save, not only the object in
    // memory.
    const std::string text = saved.dump();
    morvu = game_destroy(morvu);
    game_make_empty();
    if (!game_deserialize(json::parse(text)))
        fault("the game's own save is refused");
    player* p = morvu->p.get();
    try {
        // Three turns of play. A game_over thrown by the player's death ends them early and is not
        // treated as a fault.
        for (int turn = 0; turn < 3; turn++)
            player_make_move(p, 1, false, nullptr);
    } catch (const game_over&) {
    }
    for (const std::string& line : game_check_invariants(morvu))
        fault("played game breaks a rule: " + line);
}

} // namespace

int morvu_fuzz_savegame(const std::uint8_t* data, std::size_t size)
{
    const std::string content = file_content(fuzz_text(data, size));
    fuzz_write_file(morvu_savefile, content);
    game_make_empty();
    bool loaded = false;
    try {
        // savegame_error marks a refused file, which is an expected outcome. Any other exception
        // escapes and is reported by the fuzzer.
        loaded = game_load();
    } catch (const savegame_error&) {
    }
    if (loaded)
        check_loaded();
    // Whether the load succeeded or not, a game left in morvu is destroyed, so that the next input
    // starts again from game_make_empty.
    if (morvu)
        morvu = game_destroy(morvu);
    release_lock();
    return 0;
}
