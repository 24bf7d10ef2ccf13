// Worker processes for the robot's games: a shared counter hands out the games, pipes bring back the results.
#include "bot_jobs.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <set>

#include "core/utils.h"

namespace fs = std::filesystem;

namespace {

// Tabs and line ends would break the line a result travels in.
std::string one_line(std::string text)
{
    // Each tab, newline and carriage return becomes a space, because take_lines splits the stream
    // at newlines and bot_result_decode splits cause from fault at the first two tabs; a cause of
    // "a\tb" would otherwise push "b" into the fault.
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

bool write_all(int fd, const std::string& text)
{
    // A pipe write may take fewer bytes than asked, so the loop resumes from the offset it
    // reached; an interrupted write is retried, and an error or a write of zero bytes gives false.
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A worker: plays the next game of the plan while there is one, telling the parent
// which game it starts and what came of it.
int worker(const std::vector<bot_game_plan>& plan, const bot_options& common, const std::string& libdir,
           const bot_temp_home& home, std::atomic<std::size_t>& next, int out)
{
    if (!bot_home_setup(home, libdir))
        return 2;
    // The counter lives in memory shared by every worker, so each increment hands out an index no
    // other worker gets; a worker stops at the first index past the plan, and later increments by
    // other workers do no harm.
    for (std::size_t i = next++; i < plan.size(); i = next++) {
        // The start line goes out before the game is played, so that if the process dies during
        // the game the parent knows which seed to blame.
        if (!write_all(out, strf("start %zu\n", i)))
            return 2;
        const bot_result r = bot_play_game(plan[i].seed, bot_plan_options(common, plan[i]));
        if (!write_all(out, bot_result_encode(i, r) + "\n"))
            return 2;
    }
    return 0;
}

std::string exit_text(int status)
{
    // A killed worker is described by its signal number and name, otherwise by its exit status.
    if (WIFSIGNALED(status))
        return strf("killed by signal %d (%s)", WTERMSIG(status), strsignal(WTERMSIG(status)));
    return strf("exit status %d", WEXITSTATUS(status));
}

struct worker_state {
    // Made by the parent, so that it goes even when the worker dies.
    std::unique_ptr<bot_temp_home> home;
    pid_t pid = -1;
    int fd = -1;
    // Bytes read from the pipe that do not yet end in a newline wait here for the rest of their
    // line.
    std::string pending;
    // The game it has started and not yet finished.
    std::optional<std::size_t> playing;
};

// The complete lines a worker has sent so far, handed to the parent's bookkeeping.
void take_lines(worker_state& w, const std::vector<bot_game_plan>& plan, const bot_report& report,
                std::set<std::size_t>& reported)
{
    // Each complete line is cut from the front of pending; a trailing partial line stays until a
    // later read completes it, e.g. "start 3\ndone 3 1" handles the start line and keeps "done 3
    // 1".
    for (auto end = w.pending.find('\n'); end != std::string::npos; end = w.pending.find('\n')) {
        const std::string line = w.pending.substr(0, end);
        w.pending.erase(0, end + 1);
        std::size_t index = 0;
        // A start line with an index outside the plan is not taken as a start; it then fails to
        // decode as a result and is dropped.
        if (std::sscanf(line.c_str(), "start %zu", &index) == 1 && index < plan.size()) {
            w.playing = index;
            continue;
        }
        const auto decoded = bot_result_decode(line);
        // The reported set lets each index be reported once, across all workers, the crash report
        // and the final pass for games nobody played.
        if (!decoded || decoded->first >= plan.size() || reported.count(decoded->first))
            continue;
        reported.insert(decoded->first);
        if (w.playing == decoded->first)
            w.playing.reset();
        report(decoded->first, decoded->second);
    }
}

void crashed(const worker_state& w, int status, const std::vector<bot_game_plan>& plan, const bot_report& report,
             std::set<std::size_t>& reported)
{
    // Called only when playing holds a game, so the dereference is checked by the caller.
    const std::size_t i = *w.playing;
    bot_result r;
    r.seed = plan[i].seed;
    r.cause = "fault";
    r.fault = "the worker playing it died: " + exit_text(status);
    reported.insert(i);
    report(i, r);
}

} // namespace

bot_temp_home::bot_temp_home()
{
    std::string tmpl = (fs::temp_directory_path() / "morvu-bot-XXXXXX").string();
    // mkdtemp fills in the X's in place; on failure path_ stays empty, which bot_home_setup turns
    // into false.
    if (mkdtemp(tmpl.data()))
        path_ = tmpl;
}

bot_temp_home::~bot_temp_home()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    if (!path_.empty())
        fs::remove_all(path_, ec);
}

bool bot_home_setup(const bot_temp_home& home, const std::string& libdir)
{
    if (home.path().empty())
        return false;
    // Memorials and settings go to the temporary home too.
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    bot_setup(libdir, home.path());
    return true;
}

bot_options bot_plan_options(const bot_options& common, const bot_game_plan& plan)
{
    bot_options options = common;
    options.immortal = plan.immortal;
    options.dive = plan.dive;
    // A player who cannot die meets the harder monsters, and the taxes, of the
    // difficulties after a few wins too.
    options.difficulty = plan.immortal ? static_cast<int>(plan.seed % 3) : 0;
    return options;
}

std::string bot_result_encode(std::size_t index, const bot_result& r)
{
    // The numeric fields and coverage are space-separated, so the serialized coverage must contain
    // no whitespace and fit in 1023 characters, or decoding rejects the line.
    return strf("done %zu %u %u %llu %u %llu %s\t%s\t%s", index, r.seed, r.turns,
                static_cast<unsigned long long>(r.actions), r.depth, static_cast<unsigned long long>(r.score),
                r.coverage.serialize().c_str(), one_line(r.cause).c_str(), one_line(r.fault).c_str());
}

std::optional<std::pair<std::size_t, bot_result>> bot_result_decode(const std::string& line)
{
    const auto tab = line.find('\t');
    // Both tabs are required; the cause lies between them and the fault is everything after the
    // second, which may be empty.
    const auto tab2 = tab == std::string::npos ? tab : line.find('\t', tab + 1);
    if (tab2 == std::string::npos)
        return std::nullopt;
    std::size_t index = 0;
    unsigned long long actions = 0, score = 0;
    bot_result r;
    char coverage[1024];
    int used = 0;
    const std::string head = line.substr(0, tab);
    // %n is not counted among the seven conversions; comparing it with the head length rejects any
    // trailing text, including a coverage cut short at 1023 characters.
    if (std::sscanf(head.c_str(), "done %zu %u %u %llu %u %llu %1023s%n", &index, &r.seed, &r.turns, &actions,
                    &r.depth, &score, coverage, &used)
            != 7
        || static_cast<std::size_t>(used) != head.size())
        return std::nullopt;
    const auto parsed = bot_coverage::parse(coverage);
    if (!parsed)
        return std::nullopt;
    r.actions = actions;
    r.score = score;
    r.coverage = *parsed;
    r.cause = line.substr(tab + 1, tab2 - tab - 1);
    r.fault = line.substr(tab2 + 1);
    return std::pair{index, r};
}

namespace {

// Forks the workers, each writing to a pipe of its own; stops at the first that cannot be started.
std::vector<worker_state> start_workers(const std::vector<bot_game_plan>& plan, const bot_options& common,
                                        unsigned jobs, const std::string& libdir, std::atomic<std::size_t>& next,
                                        std::string& error)
{
    std::vector<worker_state> workers;
    // Buffered output is flushed so that a child does not write the parent's pending output a
    // second time.
    std::fflush(stdout);
    std::fflush(stderr);
    for (unsigned k = 0; k < jobs; k++) {
        // Each worker gets its own home, owned by the parent; the child leaves through std::exit,
        // which does not unwind, so only the parent removes the directory, when its worker_state
        // is destroyed.
        auto home = std::make_unique<bot_temp_home>();
        int fds[2];
        if (pipe(fds) != 0) {
            error = strf("cannot make a pipe for a worker: %s", std::strerror(errno));
            break;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            // The child keeps only its own write end; earlier pipes' write ends were already
            // closed in the parent before this fork.
            close(fds[0]);
            for (const worker_state& w : workers)
                close(w.fd);
            const int code = worker(plan, common, libdir, *home, next, fds[1]);
            close(fds[1]);
            std::exit(code);
        }
        // The parent must drop its write end, or read would never return zero when the worker ends
        // and gather would wait forever.
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            error = strf("cannot start a worker: %s", std::strerror(errno));
            break;
        }
        workers.push_back({std::move(home), pid, fds[0], {}, {}});
    }
    return workers;
}

// A worker's pipe closed: it has ended, and a game it had started and not finished is a fault.
void worker_ended(worker_state& w, const std::vector<bot_game_plan>& plan, const bot_report& report,
                  std::set<std::size_t>& reported, std::vector<std::string>& worker_faults)
{
    close(w.fd);
    w.fd = -1;
    int status = 0;
    // The worker is reaped here so that its exit status can be judged.
    waitpid(w.pid, &status, 0);
    if (w.playing)
        crashed(w, status, plan, report, reported);
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        worker_faults.push_back(strf("a worker ended with %s after its games", exit_text(status).c_str()));
}

// Reads what the workers send until every one has ended.
void gather(std::vector<worker_state>& workers, const std::vector<bot_game_plan>& plan, const bot_report& report,
            std::set<std::size_t>& reported, std::vector<std::string>& worker_faults, std::string& error)
{
    // Counts workers whose pipe is still open; each one's end of file decrements it exactly once.
    std::size_t open = workers.size();
    while (open > 0) {
        // The poll set is rebuilt on every pass because ended workers have their fd set to -1.
        std::vector<pollfd> polled;
        std::vector<worker_state*> owners;
        for (worker_state& w : workers)
            if (w.fd >= 0) {
                polled.push_back({w.fd, POLLIN, 0});
                owners.push_back(&w);
            }
        if (poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            error = strf("cannot wait for the workers: %s", std::strerror(errno));
            return;
        }
        for (std::size_t i = 0; i < polled.size(); i++) {
            // A hang-up without data also sets revents; the read then returns zero and the worker
            // is treated as ended.
            if (!polled[i].revents)
                continue;
            worker_state& w = *owners[i];
            char buffer[4096];
            const ssize_t n = read(w.fd, buffer, sizeof buffer);
            // An interrupted read is simply retried on the next poll pass; any other read error
            // counts as the worker's end.
            if (n < 0 && errno == EINTR)
                continue;
            if (n > 0) {
                w.pending.append(buffer, static_cast<std::size_t>(n));
                take_lines(w, plan, report, reported);
                continue;
            }
            worker_ended(w, plan, report, reported, worker_faults);
            open--;
        }
    }
}

} // namespace

bool bot_play_jobs(const std::vector<bot_game_plan>& plan, const bot_options& common, unsigned jobs,
                   const std::string& libdir, const bot_report& report, std::vector<std::string>& worker_faults,
                   std::string& error)
{
    // A plain atomic would be copied into every forked child, each starting again from game 0; an
    // anonymous shared mapping is seen by all of them, and placement new constructs the counter
    // there.
    void* shared = mmap(nullptr, sizeof(std::atomic<std::size_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                        -1, 0);
    if (shared == MAP_FAILED) {
        error = strf("cannot share memory with the workers: %s", std::strerror(errno));
        return false;
    }
    auto* next = new (shared) std::atomic<std::size_t>(0);
    // If only some workers start, error is set but the started ones still play and are gathered.
    std::vector<worker_state> workers = start_workers(plan, common, jobs, libdir, *next, error);
    std::set<std::size_t> reported;
    gather(workers, plan, report, reported, worker_faults, error);
    // Only left after gather stopped on a poll error: remaining pipes are closed and their workers
    // waited for.
    for (worker_state& w : workers)
        if (w.fd >= 0) {
            close(w.fd);
            waitpid(w.pid, nullptr, 0);
        }
    munmap(shared, sizeof(std::atomic<std::size_t>));
    // A game that no worker reached, for workers that could not be started or died early.
    for (std::size_t i = 0; i < plan.size(); i++)
        if (!reported.count(i)) {
            bot_result r;
            r.seed = plan[i].seed;
            r.cause = "fault";
            r.fault = "no worker played it";
            report(i, r);
        }
    // A failure to start or to poll gives false even though every game has been reported.
    return error.empty();
}
