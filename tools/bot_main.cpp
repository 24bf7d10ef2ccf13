// morvu_bot: the robot plays whole games from seeds, without a screen, and checks the game's rules.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bot_jobs.h"
#include "bot_run.h"

namespace fs = std::filesystem;

namespace {

struct bot_args {
    unsigned games = 1;
    std::uint32_t seed = 1;
    std::vector<bot_game_plan> listed;
    bool seeds_listed = false;
    // Every this many games the player cannot die, and every this many the robot dives (0: none).
    unsigned immortal_every = 0;
    unsigned dive_every = 0;
    // Worker processes; 0 until given, then the machine's cores.
    unsigned jobs = 0;
    bool coverage_detail = false;
    bot_options options;
    std::string libdir;
    bool help = false;
};

void usage(FILE* out)
{
    std::fprintf(out,
                 "Usage: morvu_bot [--games G] [--seed S] [--turns T] [--actions A] [--check-every K]\n"
                 "                 [--save-every N] [--immortal N] [--dive N] [--jobs J] [--trace 0|1]\n"
                 "                 [--coverage-detail 0|1] [--seeds FILE] [--libdir DIR]\n"
                 "Game i of the run plays from seed S+i; --seeds plays the seeds listed in FILE instead.\n"
                 "--immortal N: every Nth game is played by a wizard who refuses to die.\n"
                 "--dive N: in every Nth game the robot makes for the depths.\n"
                 "--jobs J: the games are played by J processes at once (default: one per core).\n"
                 "--coverage-detail 1: names what the games never met, below each coverage line.\n");
}

// Parses a decimal number up to max. Empty text, trailing characters, a leading '-', overflow
// reported through errno, and values above max all fail. For example, "12x" stops at 'x', and
// "4294967296" is above UINT32_MAX.
bool number(const char* text, std::uint64_t max, std::uint64_t& out)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // strtoull negates a negative input instead of failing, so a leading minus sign has to be
    // rejected here.
    if (errno || *end || text[0] == '-' || value > max)
        return false;
    out = value;
    return true;
}

// One seed a line, then "immortal" for a game whose player cannot die and "dive" for one
// where the robot makes for the depths; # starts a note.
bool read_seeds(const std::string& path, std::vector<bot_game_plan>& plan)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        // Anything from '#' on is dropped. When there is no '#', find returns npos and substr
        // keeps the whole line. Blank and note-only lines give no word and are skipped.
        std::istringstream words(line.substr(0, line.find('#')));
        std::string word;
        if (!(words >> word))
            continue;
        std::uint64_t seed = 0;
        // One bad seed or unknown word fails the whole file. Games pushed from earlier lines stay
        // in plan, but parse then gives up anyway.
        if (!number(word.c_str(), UINT32_MAX, seed))
            return false;
        // The fields are seed, immortal and dive, in that order. A line such as "42 dive" becomes
        // {42, false, true}.
        bot_game_plan game{static_cast<std::uint32_t>(seed), false, false};
        while (words >> word) {
            if (word == "immortal")
                game.immortal = true;
            else if (word == "dive")
                game.dive = true;
            else
                return false;
        }
        // Repeated --seeds options append to the same list, so their games run one after another.
        plan.push_back(game);
    }
    return true;
}

// This list must name every option that set_number handles. An option listed here that set_number
// does not know would be accepted and ignored.
bool numeric_option(const std::string& opt)
{
    static constexpr const char* names[] = {"--games",      "--seed",  "--turns",    "--actions", "--check-every",
                                            "--save-every", "--trace", "--immortal", "--dive",    "--jobs",
                                            "--coverage-detail"};
    return std::find(std::begin(names), std::end(names), opt) != std::end(names);
}

// n never exceeds UINT32_MAX, because number was called with that limit. The 0|1 options treat any
// nonzero value as on. The only value rejected here is --jobs 0.
bool set_number(const std::string& opt, std::uint64_t n, bot_args& a)
{
    if (opt == "--games")
        a.games = static_cast<unsigned>(n);
    else if (opt == "--seed")
        a.seed = static_cast<std::uint32_t>(n);
    else if (opt == "--turns")
        a.options.turns = static_cast<std::uint32_t>(n);
    else if (opt == "--actions")
        a.options.actions = n;
    else if (opt == "--check-every")
        a.options.check_every = static_cast<unsigned>(n);
    else if (opt == "--save-every")
        a.options.save_every = static_cast<unsigned>(n);
    else if (opt == "--trace")
        a.options.trace = n != 0;
    else if (opt == "--immortal")
        a.immortal_every = static_cast<unsigned>(n);
    else if (opt == "--dive")
        a.dive_every = static_cast<unsigned>(n);
    else if (opt == "--coverage-detail")
        a.coverage_detail = n != 0;
    else if (opt == "--jobs" && n == 0)
        return false;
    else if (opt == "--jobs")
        a.jobs = static_cast<unsigned>(n);
    return true;
}

bool parse(int argc, char** argv, bot_args& a)
{
    // Options come in pairs, and each one takes the next argument as its value. A later repeat
    // overrides an earlier one, except --seeds.
    for (int i = 1; i < argc; i++) {
        const std::string opt = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        std::uint64_t n = 0;
        // --help ends parsing at once, so options after it are never checked.
        if (opt == "--help" || opt == "-h") {
            a.help = true;
            return true;
        }
        // The name is checked before the value, so an unknown option given last is reported as
        // unknown rather than as missing its value.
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
            if (!read_seeds(value, a.listed)) {
                std::fprintf(stderr, "morvu_bot: cannot read the seeds of %s\n", value);
                return false;
            }
        } else if (!number(value, UINT32_MAX, n) || !set_number(opt, n, a)) {
            std::fprintf(stderr, "morvu_bot: %s needs a number%s\n", opt.c_str(), opt == "--jobs" ? " from 1 up" : "");
            return false;
        }
        // Skips the value that was just used.
        i++;
    }
    return true;
}

std::string find_libdir()
{
    std::error_code ec;
    // /proc/self/exe is the Linux link to the running program. If it cannot be read, the path is
    // empty and both candidates reduce to "lib" under the current directory.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec).parent_path();
    for (const fs::path& dir : {exe / "lib", exe.parent_path() / "lib"})
        if (fs::is_regular_file(dir / "maze", ec))
            return dir.string();
    return {};
}

std::vector<bot_game_plan> make_plan(const bot_args& a)
{
    // A seed file replaces --games, --seed, --immortal and --dive entirely.
    if (a.seeds_listed)
        return a.listed;
    std::vector<bot_game_plan> plan;
    // This is true for the last game of each block of n. With --immortal 3, games 2, 5 and 8 (the
    // 3rd, 6th and 9th) are immortal. An n of 0 disables it.
    const auto every = [](unsigned n, unsigned i) { return n && i % n == n - 1; };
    for (unsigned i = 0; i < a.games; i++)
        plan.push_back({a.seed + i, every(a.immortal_every, i), every(a.dive_every, i)});
    return plan;
}

// How deep the games of one kind went.
struct depth_figures {
    // The counters are thresholds, not bands: a game ending at depth 12 counts in d5 and d10. won
    // matches the cause text exactly.
    unsigned games = 0, d5 = 0, d10 = 0, v3 = 0, won = 0;

    void add(const bot_result& r)
    {
        games++;
        d5 += r.depth >= 5;
        d10 += r.depth >= 10;
        // This is the deepest level, the same one that bot_wanted_depth caps at.
        v3 += r.depth >= MAP_MAX - 1;
        won += r.cause == "won";
    }
    void print(const char* kind) const
    {
        if (games)
            std::printf("%s games %u: reached D5 %u, D10 or V1 %u, V3 %u; won %u\n", kind, games, d5, d10, v3, won);
    }
};

struct bot_summary {
    std::map<std::string, unsigned> causes;
    std::uint64_t actions = 0;
    unsigned deepest = 0, faults = 0, won = 0;
    depth_figures mortal, immortal;
    bot_coverage coverage;

    // Prints the game's line and then tallies it. The immortal or dive tags come from the plan,
    // not from the result.
    void add(const bot_game_plan& game, const bot_result& r)
    {
        std::printf("seed %u%s%s: turns %u, actions %llu, depth %u, end %s, score %llu\n", r.seed,
                    game.immortal ? " (immortal)" : "", game.dive ? " (dive)" : "", r.turns,
                    static_cast<unsigned long long>(r.actions), r.depth, r.cause.c_str(),
                    static_cast<unsigned long long>(r.score));
        if (!r.fault.empty()) {
            std::printf("FAULT seed %u%s%s, %s\n", r.seed, game.immortal ? " (immortal)" : "",
                        game.dive ? " (dive)" : "", r.fault.c_str());
            faults++;
        }
        // Flushing after every game makes each line appear as soon as its game is reported, even
        // during a long run.
        std::fflush(stdout);
        causes[r.cause]++;
        actions += r.actions;
        deepest = std::max(deepest, r.depth);
        won += r.cause == "won";
        (game.immortal ? immortal : mortal).add(r);
        coverage.merge(r.coverage);
    }

    // Ends are printed in the std::map's alphabetical order of cause.
    void print(std::size_t games, bool detail) const
    {
        std::printf("%zu games, %llu actions, deepest level %u, %u won, %u faults; ends:", games,
                    static_cast<unsigned long long>(actions), deepest, won, faults);
        for (const auto& [cause, n] : causes)
            std::printf(" %s %u", cause.c_str(), n);
        std::printf("\n");
        mortal.print("mortal");
        immortal.print("immortal");
        coverage.print(stdout, detail);
    }
};

// The results in the order of the plan, printed as soon as every game before them is in.
class in_order {
public:
    in_order(const std::vector<bot_game_plan>& plan, bot_summary& summary)
        : plan_(plan), summary_(summary), results_(plan.size())
    {
    }
    // Stores the result, then prints every consecutive finished game from shown_ on. For example,
    // if results arrive for 2 and then 0, nothing prints after 2; after 0, game 0 prints and the
    // loop stops at the still-missing 1. index must be below plan.size().
    void operator()(std::size_t index, const bot_result& r)
    {
        results_[index] = r;
        for (; shown_ < results_.size() && results_[shown_]; shown_++)
            summary_.add(plan_[shown_], *results_[shown_]);
    }

private:
    // Both references must outlive this object; main keeps plan and summary alive alongside it.
    const std::vector<bot_game_plan>& plan_;
    bot_summary& summary_;
    std::vector<std::optional<bot_result>> results_;
    std::size_t shown_ = 0;
};

bool play_here(const std::vector<bot_game_plan>& plan, const bot_options& options, const std::string& libdir,
               in_order& report)
{
    // One temporary home serves every game, played one after another.
    bot_temp_home home;
    if (!bot_home_setup(home, libdir)) {
        std::fprintf(stderr, "morvu_bot: cannot make a temporary directory\n");
        return false;
    }
    // A game's faults travel in its result through report. Only a failed home setup makes this
    // function return false.
    for (std::size_t i = 0; i < plan.size(); i++)
        report(i, bot_play_game(plan[i].seed, bot_plan_options(options, plan[i])));
    return true;
}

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
    const std::vector<bot_game_plan> plan = make_plan(a);
    // hardware_concurrency may return 0, hence the floor of 1.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // The job count is capped by the number of games and is at least 1. For example, --jobs 8 with
    // three seeds gives 3 jobs; an empty plan gives 1 and plays nothing.
    const unsigned jobs =
        static_cast<unsigned>(std::min<std::size_t>(a.jobs ? a.jobs : cores, std::max<std::size_t>(1, plan.size())));

    bot_summary summary;
    in_order report(plan, summary);
    std::vector<std::string> worker_faults;
    // With one job, the games run in this process. Otherwise bot_play_jobs receives this same
    // in_order through std::ref rather than a copy, so results from every worker go through one
    // ordering and one summary.
    if (jobs == 1) {
        if (!play_here(plan, a.options, a.libdir, report))
            return 1;
    } else {
        std::string error;
        if (!bot_play_jobs(plan, a.options, jobs, a.libdir, std::ref(report), worker_faults, error))
            worker_faults.push_back(error);
    }
    for (const std::string& fault : worker_faults)
        std::printf("FAULT %s\n", fault.c_str());
    // Worker faults count as faults, so they also set the exit status.
    summary.faults += static_cast<unsigned>(worker_faults.size());
    summary.print(plan.size(), a.coverage_detail);
    // The exit status is 1 when any game or worker reported a fault.
    return summary.faults ? 1 : 0;
}
