// morvu_bot: the robot plays whole games from seeds, without a screen, and checks the game's rules.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bot_run.h"

namespace fs = std::filesystem;

namespace {

struct bot_args {
    unsigned games = 1;
    std::uint32_t seed = 1;
    std::vector<std::uint32_t> seed_list;
    std::vector<bool> seed_immortal;
    bool seeds_listed = false;
    // Every this many games the player cannot die (0: none).
    unsigned immortal_every = 0;
    bot_options options;
    std::string libdir;
    bool help = false;
};

void usage(FILE* out)
{
    std::fprintf(out,
                 "Usage: morvu_bot [--games G] [--seed S] [--turns T] [--actions A] [--check-every K]\n"
                 "                 [--save-every N] [--immortal N] [--trace 0|1] [--seeds FILE] [--libdir DIR]\n"
                 "Game i of the run plays from seed S+i; --seeds plays the seeds listed in FILE instead.\n"
                 "--immortal N: every Nth game is played by a wizard who refuses to die.\n");
}

bool number(const char* text, std::uint64_t max, std::uint64_t& out)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (errno || *end || text[0] == '-' || value > max)
        return false;
    out = value;
    return true;
}

// One seed a line, "immortal" after it for a game whose player cannot die; # starts a note.
bool read_seeds(const std::string& path, std::vector<std::uint32_t>& seeds, std::vector<bool>& immortal)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        const auto hash = line.find('#');
        const std::string word = line.substr(0, hash);
        const auto first = word.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        const auto end = word.find_first_of(" \t", first);
        const std::string rest = end == std::string::npos ? "" : word.substr(end);
        std::uint64_t seed = 0;
        if (!number(word.substr(first, end - first).c_str(), UINT32_MAX, seed))
            return false;
        if (rest.find_first_not_of(" \t") != std::string::npos && rest.find("immortal") == std::string::npos)
            return false;
        seeds.push_back(static_cast<std::uint32_t>(seed));
        immortal.push_back(rest.find("immortal") != std::string::npos);
    }
    return true;
}

bool numeric_option(const std::string& opt)
{
    static constexpr const char* names[] = {"--games",      "--seed",  "--turns",    "--actions",
                                            "--check-every", "--save-every", "--trace", "--immortal"};
    return std::find(std::begin(names), std::end(names), opt) != std::end(names);
}

bool parse(int argc, char** argv, bot_args& a)
{
    for (int i = 1; i < argc; i++) {
        const std::string opt = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        std::uint64_t n = 0;
        if (opt == "--help" || opt == "-h") {
            a.help = true;
            return true;
        }
        if (opt != "--libdir" && opt != "--seeds" && !numeric_option(opt)) {
            std::fprintf(stderr, "morvu_bot: unknown option %s\n", opt.c_str());
            return false;
        }
        if (!value) {
            std::fprintf(stderr, "morvu_bot: %s needs a value\n", opt.c_str());
            return false;
        }
        if (opt == "--libdir") {
            a.libdir = value;
        } else if (opt == "--seeds") {
            a.seeds_listed = true;
            if (!read_seeds(value, a.seed_list, a.seed_immortal)) {
                std::fprintf(stderr, "morvu_bot: cannot read the seeds of %s\n", value);
                return false;
            }
        } else if (!number(value, UINT32_MAX, n)) {
            std::fprintf(stderr, "morvu_bot: %s needs a number\n", opt.c_str());
            return false;
        } else if (opt == "--games") {
            a.games = static_cast<unsigned>(n);
        } else if (opt == "--seed") {
            a.seed = static_cast<std::uint32_t>(n);
        } else if (opt == "--turns") {
            a.options.turns = static_cast<std::uint32_t>(n);
        } else if (opt == "--actions") {
            a.options.actions = n;
        } else if (opt == "--check-every") {
            a.options.check_every = static_cast<unsigned>(n);
        } else if (opt == "--save-every") {
            a.options.save_every = static_cast<unsigned>(n);
        } else if (opt == "--trace") {
            a.options.trace = n != 0;
        } else if (opt == "--immortal") {
            a.immortal_every = static_cast<unsigned>(n);
        }
        i++;
    }
    return true;
}

std::string find_libdir()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec).parent_path();
    for (const fs::path& dir : {exe / "lib", exe.parent_path() / "lib"})
        if (fs::is_regular_file(dir / "maze", ec))
            return dir.string();
    return {};
}

// A user directory of the run's own, so that no game touches the player's files.
struct temp_home {
    temp_home()
    {
        std::string tmpl = (fs::temp_directory_path() / "morvu-bot-XXXXXX").string();
        if (mkdtemp(tmpl.data()))
            path = tmpl;
    }
    ~temp_home()
    {
        std::error_code ec;
        if (!path.empty())
            fs::remove_all(path, ec);
    }
    std::string path;
};

} // namespace

int main(int argc, char** argv)
{
    bot_args a;
    if (!parse(argc, argv, a)) {
        usage(stderr);
        return 1;
    }
    if (a.help) {
        usage(stdout);
        return 0;
    }
    if (a.libdir.empty())
        a.libdir = find_libdir();
    if (a.libdir.empty()) {
        std::fprintf(stderr, "morvu_bot: the game's lib directory was not found; give --libdir\n");
        return 1;
    }
    temp_home home;
    if (home.path.empty()) {
        std::fprintf(stderr, "morvu_bot: cannot make a temporary directory\n");
        return 1;
    }
    // Memorials and settings go to the temporary home too.
    setenv("HOME", home.path.c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.path.c_str(), 1);
    setenv("XDG_DATA_HOME", home.path.c_str(), 1);
    bot_setup(a.libdir, home.path);

    std::vector<std::uint32_t> seeds = a.seed_list;
    if (!a.seeds_listed)
        for (unsigned i = 0; i < a.games; i++)
            seeds.push_back(a.seed + i);

    std::map<std::string, unsigned> causes;
    std::uint64_t actions = 0;
    unsigned deepest = 0, faults = 0, won = 0;
    for (std::size_t i = 0; i < seeds.size(); i++) {
        bot_options options = a.options;
        options.immortal = a.seeds_listed ? a.seed_immortal[i]
                                          : a.immortal_every && i % a.immortal_every == a.immortal_every - 1;
        const bot_result r = bot_play_game(seeds[i], options);
        std::printf("seed %u%s: turns %u, actions %llu, depth %u, end %s, score %llu\n", r.seed,
                    options.immortal ? " (immortal)" : "", r.turns, static_cast<unsigned long long>(r.actions), r.depth,
                    r.cause.c_str(), static_cast<unsigned long long>(r.score));
        if (!r.fault.empty()) {
            std::printf("FAULT seed %u%s, %s\n", r.seed, options.immortal ? " (immortal)" : "", r.fault.c_str());
            faults++;
        }
        std::fflush(stdout);
        causes[r.cause]++;
        actions += r.actions;
        deepest = std::max(deepest, r.depth);
        won += r.cause == "won";
    }
    std::printf("%zu games, %llu actions, deepest level %u, %u won, %u faults; ends:", seeds.size(),
                static_cast<unsigned long long>(actions), deepest, won, faults);
    for (const auto& [cause, n] : causes)
        std::printf(" %s %u", cause.c_str(), n);
    std::printf("\n");
    return faults ? 1 : 0;
}
