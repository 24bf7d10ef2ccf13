// The hall of fame: entries, the gzip-compressed JSON file, ranking and listings.
#include "world/scores.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/assert.h"
#include "core/game.h"
#include "core/grammar.h"
#include "core/i18n.h"
#include "core/program.h"
#include "core/stored.h"
#include "dungeon/map.h"
#include "dungeon/sobjects.h"
#include "dungeon/traps.h"
#include "spells/spell_data.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// What the cause detail of each cod is.
enum class cause_kind { plain, effect, monster, trap, tile, spell, item, sobject };

// Only these seven cods carry a cause drawn from a table. Every other cod is plain and its cause
// is stored as a bare number.
cause_kind cause_kind_of(player_cod cod)
{
    switch (cod) {
    case PD_EFFECT: return cause_kind::effect;
    case PD_MONSTER: return cause_kind::monster;
    case PD_TRAP: return cause_kind::trap;
    case PD_MAP: return cause_kind::tile;
    case PD_SPELL: return cause_kind::spell;
    case PD_CURSE: return cause_kind::item;
    case PD_SOBJECT: return cause_kind::sobject;
    default: return cause_kind::plain;
    }
}

// A cause the texts can name without tripping over a missing table row. A spell
// death without a spell is told without one.
bool cause_valid(player_cod cod, std::uint32_t cause)
{
    // Traps, tiles and items exclude their NONE value, while effects, monsters and static objects
    // accept 0. Spell causes pass with any value because verb_phrase and cause_text test s.cause <
    // SP_MAX themselves.
    switch (cause_kind_of(cod)) {
    case cause_kind::effect: return cause < ET_MAX;
    case cause_kind::monster: return cause < MT_MAX;
    case cause_kind::trap: return cause > TT_NONE && cause < TT_MAX;
    case cause_kind::tile: return cause > LT_NONE && cause < LT_MAX;
    case cause_kind::item: return cause > IT_NONE && cause < IT_MAX;
    case cause_kind::sobject: return cause < LS_MAX;
    case cause_kind::spell:
    case cause_kind::plain: return true;
    }
    // Reached only by a cause_kind value outside the listed enumerators.
    return false;
}

const char* map_name(std::uint32_t nmap)
{
    // A level past the table prints as "?" instead of indexing beyond map_names.
    return nmap < MAP_MAX ? _(map_names[nmap]) : "?";
}

const char* place_of(std::uint32_t nmap)
{
    // A town gets no prefix, so its entry shows only the map's name.
    if (is_town(nmap))
        return "";
    return is_volcano_map(nmap) ? _("volcano lvl. ") : _("caverns lvl. ");
}

// --- the file's entries -------------------------------------------------------------

json score_to_json(const score_t& s)
{
    // ordered_json keeps the members in the order they are set here. The sex and cod are written
    // as names, the form version 2 reads back.
    json j;
    j["player_name"] = s.player_name;
    j["sex"] = player_sex_string(s.sex);
    j["score"] = s.score;
    j["moves"] = s.moves;
    j["cod"] = player_cod_string(s.cod);
    // A cod with a table writes its cause as a name. A plain cod gets an empty string from
    // score_cause_string, so its cause is written as a number.
    const std::string cause = score_cause_string(s.cod, s.cause);
    if (cause.empty())
        j["cause"] = s.cause;
    else
        j["cause"] = cause;
    j["hp"] = s.hp;
    j["hp_max"] = s.hp_max;
    j["level"] = s.level;
    j["level_max"] = s.level_max;
    j["dlevel"] = s.dlevel;
    j["dlevel_max"] = s.dlevel_max;
    j["difficulty"] = s.difficulty;
    j["time_start"] = s.time_start;
    j["time_end"] = s.time_end;
    return j;
}

// An integer member within [lo, hi].
template <typename T>
bool read_number(const json& j, const char* key, T& out, long long lo, long long hi)
{
    // Unsigned JSON numbers are only compared against hi, since they cannot be negative; a
    // negative hi lets none through. Signed numbers are checked against both bounds. For example,
    // level 101 exceeds level_top and fails.
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer())
        return false;
    if (it->is_number_unsigned()) {
        const auto v = it->get<unsigned long long>();
        if (hi < 0 || v > static_cast<unsigned long long>(hi))
            return false;
        out = static_cast<T>(v);
        return true;
    }
    const auto v = it->get<long long>();
    if (v < lo || v > hi)
        return false;
    out = static_cast<T>(v);
    return true;
}

// Accepts the full unsigned 64-bit range and rejects any negative value.
bool read_uint64(const json& j, const char* key, std::uint64_t& out)
{
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer())
        return false;
    if (it->is_number_unsigned()) {
        out = it->get<std::uint64_t>();
        return true;
    }
    const auto v = it->get<long long>();
    if (v < 0)
        return false;
    out = static_cast<std::uint64_t>(v);
    return true;
}

// An enumerator stored as a number (version 1) or as its name (version 2).
template <typename E, typename Name, typename Value>
bool read_enum(const json& j, const char* key, int version, E count, E& out, Name name_of, Value value_of)
{
    // Version 1 takes a number in 0..count-1. Version 2 requires name_of(value_of(text)) to give
    // the text back, so a name that the converter maps to some default value is refused.
    const auto it = j.find(key);
    if (it == j.end())
        return false;
    if (version == 1) {
        long long v = 0;
        if (!read_number(j, key, v, 0, static_cast<long long>(count) - 1))
            return false;
        out = static_cast<E>(v);
        return true;
    }
    if (!it->is_string())
        return false;
    const std::string text = it->get<std::string>();
    const E v = value_of(text);
    if (text != name_of(v))
        return false;
    out = v;
    return true;
}

// Each bound is held as a long long so that it can be passed to read_number's lo and hi.
constexpr long long u32_max = std::numeric_limits<std::uint32_t>::max();
constexpr long long i32_min = std::numeric_limits<std::int32_t>::min();
constexpr long long i32_max = std::numeric_limits<std::int32_t>::max();
constexpr long long i64_min = std::numeric_limits<std::int64_t>::min();
constexpr long long i64_max = std::numeric_limits<std::int64_t>::max();
constexpr long long level_top = 100;

// The entry, or none when a member is missing or out of range.
score_ptr score_from_json(const json& j, int version)
{
    // Each member is checked in turn, and the first one missing or out of range discards the whole
    // entry.
    if (!j.is_object())
        return nullptr;
    auto s = std::make_unique<score_t>();
    const auto name = j.find("player_name");
    // The name must be a string the game can print.
    if (name == j.end() || !name->is_string() || !stored::printable(name->get<std::string>()))
        return nullptr;
    s->player_name = name->get<std::string>();

    if (!read_enum(j, "sex", version, PS_MAX, s->sex, player_sex_string, player_sex_value)
        || !read_enum(j, "cod", version, PD_MAX, s->cod, player_cod_string, player_cod_value))
        return nullptr;
    const auto cause = j.find("cause");
    if (cause == j.end())
        return nullptr;
    // A cause given as a name is accepted only from version 2 and must match the cod's table. A
    // numeric cause is accepted in either version; a plain cod's cause is always numeric.
    if (cause->is_string()) {
        if (version == 1 || !score_cause_value(s->cod, cause->get<std::string>(), s->cause))
            return nullptr;
    } else if (!read_number(j, "cause", s->cause, 0, u32_max)) {
        return nullptr;
    }
    // Whichever form the cause came in, it must also name an existing table row.
    if (!cause_valid(s->cod, s->cause))
        return nullptr;

    // Every number is required; the chain stops at the first failure, and the partly filled entry
    // is then dropped.
    const bool numbers = read_uint64(j, "score", s->score) && read_number(j, "moves", s->moves, 0, u32_max)
                         && read_number(j, "hp", s->hp, i32_min, i32_max)
                         && read_number(j, "hp_max", s->hp_max, 0, u32_max)
                         && read_number(j, "level", s->level, 0, level_top)
                         && read_number(j, "level_max", s->level_max, 0, level_top)
                         && read_number(j, "dlevel", s->dlevel, 0, MAP_MAX - 1)
                         && read_number(j, "dlevel_max", s->dlevel_max, 0, MAP_MAX - 1)
                         && read_number(j, "difficulty", s->difficulty, 0, u32_max)
                         && read_number(j, "time_start", s->time_start, i64_min, i64_max)
                         && read_number(j, "time_end", s->time_end, i64_min, i64_max);
    return numbers ? std::move(s) : nullptr;
}

// --- the compressed file -------------------------------------------------------------

// Far more than 100 entries take; a larger stream is not a hall of fame.
constexpr std::size_t content_max = 16u << 20;

// The decompressed content; none when the file cannot be read or is not a sane stream.
std::optional<std::string> read_gzip(const fs::path& path, bool& missing)
{
    // missing is set only for ENOENT, so the caller can tell an absent file from one it cannot
    // read.
    missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        return std::nullopt;
    }
    // gzclose later closes fd, but when gzdopen fails the descriptor is still ours to close.
    gzFile gz = gzdopen(fd, "rb");
    if (!gz) {
        ::close(fd);
        return std::nullopt;
    }
    std::string content;
    char buffer[8192];
    int n = 0;
    // Reads 8 KiB blocks and stops as soon as the content passes content_max, so an oversized
    // stream is not read to its end.
    while ((n = gzread(gz, buffer, sizeof buffer)) > 0) {
        content.append(buffer, static_cast<std::size_t>(n));
        if (content.size() > content_max)
            break;
    }
    // A read error (n < 0) or stopping early for size both count as failure, and no partial
    // content is returned.
    const bool failed = n < 0 || content.size() > content_max;
    gzclose(gz);
    if (failed)
        return std::nullopt;
    return content;
}

void tell(const std::string& message)
{
    // Messages are only logged while a game with a log exists; otherwise they are dropped.
    if (morvu && morvu->log)
        log_add_entry(morvu->log.get(), "%s", message.c_str());
}

// Writes content compressed into a new file beside path and renames it over path,
// so that the old file stays whole until the new one is.
bool write_gzip_replacing(const fs::path& path, const std::string& content)
{
    // The temporary file sits in the same directory as path, so the rename below replaces it in
    // one step.
    std::string tmpl = path.string() + ".XXXXXX";
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        tell(_("Error opening scoreboard file."));
        return false;
    }
    gzFile gz = gzdopen(fd, "wb");
    if (!gz) {
        ::close(fd);
        ::unlink(tmpl.c_str());
        tell(_("Error opening scoreboard file."));
        return false;
    }
    // Z_FINISH writes the end of the gzip stream, so the file is whole before it is synced.
    bool ok = gzwrite(gz, content.data(), static_cast<unsigned>(content.size())) == static_cast<int>(content.size())
              && gzflush(gz, Z_FINISH) == Z_OK;
    std::string error;
    if (!ok) {
        int errnum = 0;
        // A Z_ERRNO result means the failure came from the system, so errno's text is used instead
        // of zlib's.
        error = gzerror(gz, &errnum);
        if (errnum == Z_ERRNO)
            error = std::strerror(errno);
    } else if (::fsync(fd) != 0) {
        ok = false;
        error = std::strerror(errno);
    }
    // gzclose also closes fd. Its failure is recorded only when nothing failed before, so the
    // first reason is the one reported.
    if (gzclose(gz) != Z_OK && ok) {
        ok = false;
        error = std::strerror(errno);
    }
    // Renames only when every step succeeded, so the old file is replaced only by a whole new one.
    if (ok && ::rename(tmpl.c_str(), path.c_str()) != 0) {
        ok = false;
        error = std::strerror(errno);
    }
    if (!ok) {
        ::unlink(tmpl.c_str());
        tell(strf(_("Error writing scoreboard file: %s"), error.c_str()));
    }
    return ok;
}

// The lock that one update of the file holds from reading it to replacing it: a
// hidden file beside it, so that the file itself can be replaced by a rename.
class update_lock {
public:
    explicit update_lock(const fs::path& file)
    {
        // For a file named "scores" the lock is ".scores.lock" in the same directory. A lock on
        // the file itself would stay on the old inode once the rename replaces it.
        const fs::path lock = file.parent_path() / ("." + file.filename().string() + ".lock");
        fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            return;
        // The lock wait is retried when a signal interrupts it. If the lock file cannot be opened,
        // the update goes on without a lock.
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~update_lock()
    {
        // Closing the descriptor releases the flock.
        if (fd_ >= 0)
            ::close(fd_);
    }
    update_lock(const update_lock&) = delete;
    update_lock& operator=(const update_lock&) = delete;

private:
    int fd_ = -1;
};

// Keeps the damaged file where the next save cannot reach it, and says where.
bool keep_aside(const fs::path& file)
{
    std::error_code ec;
    // With no file at all there is nothing to keep. symlink_status counts a dangling link as
    // present.
    if (!fs::exists(fs::symlink_status(file, ec)))
        return true;
    const fs::path bak = scores_backup_path(file);
    // A hard link keeps the file without copying it. Where linking fails, a copy that refuses to
    // overwrite an existing file is tried.
    if (::link(file.c_str(), bak.c_str()) != 0 && !fs::copy_file(file, bak, fs::copy_options::none, ec)) {
        tell(strf(_("The hall of fame file %s cannot be read, nor kept aside; the score was not saved."),
                  markup_escape(file.string()).c_str()));
        return false;
    }
    tell(strf(_("The hall of fame file could not be read; it was kept as %s."), markup_escape(bak.string()).c_str()));
    return true;
}

// --- the texts ---------------------------------------------------------------------

std::string verb_phrase(const score_t& s, bool male)
{
    switch (s.cod) {
    case PD_LASTLEVEL: return _("passed away");
    // A spell outside the table is told as a plain killing, in line with cause_text giving only
    // "." for it.
    case PD_SPELL: return s.cause < SP_MAX ? _("blasted") : _("got killed");
    case PD_STUCK: return _("got stuck in solid rock");
    // The reflexive pronoun follows the player's sex.
    case PD_GENOCIDE: return std::string(_("genocided")) + (male ? _(" himself") : _(" herself"));
    case PD_TOO_LATE: return _("returned with the potion too late");
    case PD_WON: return _("returned in time with the cure");
    case PD_LOST: return _("could not find the potion in time");
    case PD_QUIT: return _("quit the game");
    default: return _("killed");
    }
}

std::string cause_text(const score_t& s, bool male)
{
    switch (s.cod) {
    case PD_EFFECT:
        // Only these three effects have a phrase. Any other effect adds nothing, not even the
        // final full stop.
        switch (s.cause) {
        case ET_DEC_DEX: return _(" by clumsiness.");
        case ET_DEC_STR: return _(" by enfeeblement.");
        case ET_POISON: return _(" by poison.");
        default: return "";
        }
    case PD_LASTLEVEL: return male ? _(". He left his body.") : _(". She left her body.");
    case PD_MONSTER:
        return strf(_(" by %s."),
                    monster_type_name_art(static_cast<monster_t>(s.cause), ART_INDEF, GC_ACC).c_str());
    case PD_SPHERE: return _(" by a sphere of destruction.");
    case PD_TRAP: {
        const std::string trap = trap_description_art(static_cast<trap_t>(s.cause), ART_INDEF, GC_ACC);
        // A trapdoor is told as a fall; every other trap simply kills.
        return strf(s.cause == TT_TRAPDOOR ? _(" by falling through %s.") : _(" by %s."), trap.c_str());
    }
    case PD_MAP:
        return strf(_(" by %s."),
                    noun_phrase(mt_get_desc(static_cast<map_tile_t>(s.cause)), ART_NONE, GC_ACC, false, false));
    case PD_SPELL: {
        if (s.cause >= SP_MAX)
            return ".";
        const char* name = noun_phrase(spell_name_by_id(static_cast<spell_id>(s.cause)), ART_NONE, GC_NOM, false,
                                       false);
        return strf(male ? _(" himself away with the spell \"%s\".") : _(" herself away with the spell \"%s\"."),
                    name);
    }
    case PD_CURSE:
        return strf(_(" by %s."), noun_phrase_adj(item_name_sg(static_cast<item_t>(s.cause)),
                                                  C_("item status", "cursed"), ART_INDEF, GC_ACC, false, false));
    case PD_SOBJECT:
        // A fountain poisons; any other static object is told as a fall down a staircase.
        return s.cause == LS_FOUNTAIN ? _(" by toxic water from a fountain.") : _(" by falling down a staircase.");
    case PD_RICOCHET: return male ? _(" by his own ricocheting shot.") : _(" by her own ricocheting shot.");
    default: return ".";
    }
}

std::string entry_text(const score_t& s, std::size_t rank, bool highlighted)
{
    // The rank is two characters wide and the score seven. A highlighted entry opens `EMPH` at the
    // start of its first line, and the second line closes it with `end`.
    std::string out = strf("%s%2d) %7llu %s\n", highlighted ? "`EMPH`" : "", static_cast<int>(rank),
                           static_cast<unsigned long long>(s.score), score_death_description(s, false).c_str());
    out += strf(_("            [exp. level %d, %s%s, %d/%d hp, difficulty %d]%s\n"), static_cast<int>(s.level),
                place_of(s.dlevel), map_name(s.dlevel), static_cast<int>(s.hp), static_cast<int>(s.hp_max),
                static_cast<int>(s.difficulty), highlighted ? "`end`" : "");
    return out;
}

} // namespace

// Gives the name of the cause in its cod's table, or "" for a plain cod; score_to_json writes a
// number in that case.
std::string score_cause_string(player_cod cod, std::uint32_t cause)
{
    switch (cause_kind_of(cod)) {
    case cause_kind::effect: return effect_t_string(static_cast<effect_t>(cause));
    case cause_kind::monster: return monster_t_string(static_cast<monster_t>(cause));
    case cause_kind::trap: return trap_t_string(static_cast<trap_t>(cause));
    case cause_kind::tile: return map_tile_t_string(static_cast<map_tile_t>(cause));
    case cause_kind::spell: return spell_id_string(static_cast<spell_id>(cause));
    case cause_kind::item: return item_t_string(static_cast<item_t>(cause));
    case cause_kind::sobject: return sobject_t_string(static_cast<sobject_t>(cause));
    case cause_kind::plain: return "";
    }
    return "";
}

bool score_cause_value(player_cod cod, std::string_view text, std::uint32_t& cause)
{
    std::uint32_t v = 0;
    switch (cause_kind_of(cod)) {
    case cause_kind::effect: v = effect_t_value(text); break;
    case cause_kind::monster: v = monster_t_value(text); break;
    case cause_kind::trap: v = trap_t_value(text); break;
    case cause_kind::tile: v = map_tile_t_value(text); break;
    case cause_kind::spell: v = spell_id_value(text); break;
    case cause_kind::item: v = item_t_value(text); break;
    case cause_kind::sobject: v = sobject_t_value(text); break;
    // Plain cods have no names, so no text can stand for their cause.
    case cause_kind::plain: return false;
    }
    // The converters give 0 for an unknown name; only the name of 0 itself means 0.
    if (text.empty() || score_cause_string(cod, v) != text)
        return false;
    cause = v;
    return true;
}

score_ptr score_new(const game* g, player_cod cod, int cause)
{
    // Precondition: a game with a player.
    morvu_assert(g != nullptr && g->p != nullptr);
    const player* p = g->p.get();
    auto s = std::make_unique<score_t>();
    s->player_name = p->name.value_or("");
    s->sex = p->sex;
    // A won game is scored by player_calc_score with its win flag set.
    s->score = player_calc_score(p, cod == PD_WON);
    s->moves = g->gtime;
    s->cod = cod;
    // The int cause is stored as unsigned, so a negative value wraps around.
    s->cause = static_cast<std::uint32_t>(cause);
    s->hp = p->hp;
    s->hp_max = p->hp_max;
    s->level = p->level;
    s->level_max = p->stats.max_level;
    s->dlevel = p->pos.z;
    s->dlevel_max = p->stats.deepest_level;
    s->difficulty = g->difficulty;
    s->time_start = g->time_start;
    // The end time is the moment the entry is made.
    s->time_end = static_cast<std::int64_t>(std::time(nullptr));
    return s;
}

fs::path scores_backup_path(const fs::path& file)
{
    std::error_code ec;
    // Tries ".bak", then ".bak.1", ".bak.2" and so on, taking the first name that exists neither
    // as a file nor as a dangling link.
    fs::path bak = file.string() + ".bak";
    for (int n = 1; fs::exists(fs::symlink_status(bak, ec)); n++)
        bak = file.string() + ".bak." + std::to_string(n);
    return bak;
}

scores_read_result scores_read(const fs::path& path)
{
    scores_read_result result;
    bool missing = false;
    const auto content = read_gzip(path, missing);
    if (!content) {
        result.state = missing ? scores_file_state::missing : scores_file_state::damaged;
        return result;
    }
    // The file counts as damaged until every entry has been read successfully.
    result.state = scores_file_state::damaged;
    // Parses without exceptions; a syntax error yields a discarded value.
    const json j = json::parse(*content, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return result;
    int version = 0;
    const auto list = j.find("scores");
    // Accepts versions 1 through sb_ver, so a file from a newer format is treated as damaged.
    if (!read_number(j, "version", version, 1, sb_ver) || list == j.end() || !list->is_array())
        return result;
    bool all_good = true;
    // Bad entries are dropped but leave the state damaged, so score_add keeps the file aside
    // before overwriting it. The good entries are still returned.
    for (const json& entry : *list) {
        if (score_ptr s = score_from_json(entry, version))
            result.scores.push_back(std::move(s));
        else
            all_good = false;
    }
    if (all_good)
        result.state = scores_file_state::good;
    return result;
}

score_list scores_load()
{
    // An empty path means there is no hall of fame to read.
    if (morvu_highscores.empty())
        return {};
    return scores_read(morvu_highscores).scores;
}

std::string scores_to_json(const score_list& list)
{
    json scores = json::array();
    // Only the first sb_entries entries are written, which relies on the list already being sorted
    // by score.
    for (std::size_t i = 0; i < list.size() && i < sb_entries; i++)
        scores.push_back(score_to_json(*list[i]));
    json top;
    top["version"] = sb_ver;
    top["scores"] = std::move(scores);
    // A name that is not valid UTF-8 is written with replacement characters rather than lost.
    return top.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool scores_save(const score_list& list)
{
    // Without a path nothing is written and false is returned.
    if (morvu_highscores.empty())
        return false;
    return write_gzip_replacing(morvu_highscores, scores_to_json(list));
}

score_list score_add(score_ptr score)
{
    morvu_assert(score != nullptr);
    // Two games ending at once each add their entry to what the other wrote.
    std::optional<update_lock> lock;
    scores_read_result on_file;
    if (!morvu_highscores.empty()) {
        lock.emplace(morvu_highscores);
        on_file = scores_read(morvu_highscores);
    }
    score_list list = std::move(on_file.scores);
    list.push_back(std::move(score));
    // stable_sort keeps entries already on file ahead of the new one at an equal score. For
    // example, a new 500 ranks below an existing 500.
    std::stable_sort(list.begin(), list.end(), [](const score_ptr& a, const score_ptr& b) { return a->score > b->score; });

    // If a damaged file cannot be kept aside, it is not overwritten. The merged list is still
    // returned for display.
    if (on_file.state == scores_file_state::damaged && !keep_aside(morvu_highscores))
        return list;
    // The result is ignored; write_gzip_replacing already reports a failure in the log.
    scores_save(list);
    return list;
}

std::string scores_to_string(const score_list& list, const score_t* score)
{
    // idx equal to list.size() means no entry is highlighted, whether no score was given or it is
    // not in the list.
    std::size_t idx = list.size();
    if (score)
        idx = static_cast<std::size_t>(std::find_if(list.begin(), list.end(),
                                                    [score](const score_ptr& s) { return s.get() == score; })
                                       - list.begin());

    std::string out;
    if (idx == list.size()) {
        for (std::size_t i = 0; i < list.size(); i++)
            out += entry_text(*list[i], i + 1, false);
        return out;
    }
    // Shows up to three entries on each side. For example, idx 10 prints ranks 8 to 14 with rank
    // 11 highlighted.
    if (idx < sb_entries) {
        const std::size_t first = idx >= 3 ? idx - 3 : 0;
        const std::size_t last = std::min(list.size(), idx + 4);
        for (std::size_t i = first; i < last; i++)
            out += entry_text(*list[i], i + 1, i == idx);
        return out;
    }
    // An entry below the top sb_entries implies the list holds at least that many, so the last
    // five places of the top can be shown.
    for (std::size_t i = sb_entries - 5; i < sb_entries; i++)
        out += entry_text(*list[i], i + 1, false);
    out += "\n";
    out += strf(_("With a score of %s, this performance did not make it into the top %d of the Morvu Hall of Fame."),
                std::to_string(score->score).c_str(), static_cast<int>(sb_entries));
    out += "\n";
    return out;
}

std::string score_death_description(const score_t& s, bool verbose)
{
    // Any sex other than male is told as female.
    const bool male = s.sex == PS_MALE;
    // The name is escaped so that markup characters in it print as text.
    std::string out = strf(_("%s (%c), %s"), markup_escape(s.player_name).c_str(), male ? 'm' : 'f',
                           verb_phrase(s, male).c_str());
    if (verbose) {
        out += strf(_(" on level %s"), map_name(s.dlevel));
        // The deepest level is added only when it lies below the level where the game ended.
        if (s.dlevel_max > s.dlevel)
            out += strf(_(" (max. %s)"), map_name(s.dlevel_max));
        // Hit points are told only for cods that player_cod_is_death counts as a death.
        if (player_cod_is_death(s.cod))
            out += strf(_(" with %d and a maximum of %d hp"), static_cast<int>(s.hp), static_cast<int>(s.hp_max));
    }
    out += cause_text(s, male);
    if (verbose)
        out += strf(male ? _(" He has scored %s points, with the difficulty set to %d.")
                         : _(" She has scored %s points, with the difficulty set to %d."),
                    std::to_string(s.score).c_str(), static_cast<int>(s.difficulty));
    return out;
}
