// The saved game: the file's content, writing it safely, reading and checking it, and its lock.
#include "world/savegame.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <numeric>
#include <set>

#include "combat/effects.h"
#include "core/ask.h"
#include "core/assert.h"
#include "core/i18n.h"
#include "core/program.h"
#include "core/random.h"
#include "core/stored.h"
#include "dungeon/map.h"
#include "dungeon/spheres.h"
#include "items/armour.h"
#include "items/inventory.h"
#include "items/items.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "world/savegame_check.h"
#include "world/world.h"

using json = nlohmann::ordered_json;

int sgfd = -1;

namespace {

savegame_write_fn write_function = ::write;

// A decompressed save larger than this is refused rather than read into memory.
constexpr std::size_t text_limit = 64u << 20;

template <std::size_t N>
json numbers_serialize(const std::array<int, N>& values)
{
    json array = json::array();
    for (int v : values)
        array.push_back(v);
    return array;
}

// Fills values from a stored array of exactly (or at most) N entries; a mapping
// must be a permutation, and entries it lacks map to themselves.
template <std::size_t N>
bool numbers_deserialize(const json& object, const char* key, std::array<int, N>& values, bool up_to, bool mapping)
{
    const auto stored = stored::numbers(object, key, N, mapping ? 0 : stored::int32_min,
                                        mapping ? static_cast<std::int64_t>(N) - 1 : stored::int32_max, up_to);
    if (!stored)
        return false;
    std::iota(values.begin(), values.end(), 0);
    std::copy(stored->begin(), stored->end(), values.begin());
    if (!mapping)
        return true;
    std::array<bool, N> seen{};
    for (int v : values) {
        if (seen[static_cast<std::size_t>(v)])
            return false;
        seen[static_cast<std::size_t>(v)] = true;
    }
    return true;
}

// Reads an optional inventory array of the game record.
bool stock_deserialize(const json& object, const char* key, inventory_ptr& stock)
{
    const auto it = object.find(key);
    if (it == object.end()) {
        stock = inv_new(nullptr);
        return true;
    }
    stock = inv_deserialize(*it, nullptr);
    return stock != nullptr;
}

// Every item is held in one place at most, and held items exist.
class holdings {
public:
    bool hold(const game* g, std::uint32_t id)
    {
        if (!id || !game_item_get(g, id))
            return false;
        return held_.insert(id).second;
    }
    bool hold(const game* g, const inventory* inv)
    {
        if (inv)
            for (std::uint32_t id : inv->content)
                if (!hold(g, id))
                    return false;
        return true;
    }

private:
    std::set<std::uint32_t> held_;
};

bool effects_exist(const game* g, const effect_list& list)
{
    return std::all_of(list.begin(), list.end(), [g](std::uint32_t id) { return game_effect_get(g, id) != nullptr; });
}

// Whether the item may fill the slot.
bool slot_fits(const item* it, std::size_t slot)
{
    static constexpr armour_class armour_slots[] = {AC_BOOTS, AC_CLOAK, AC_GLOVES, AC_HELMET, AC_SHIELD, AC_SUIT};
    switch (slot) {
    case 0: return it->type == IT_AMULET;
    case 1:
    case 2: return it->type == IT_WEAPON;
    case 3: return it->type == IT_AMMO;
    case 10:
    case 11: return it->type == IT_RING;
    default: return it->type == IT_ARMOUR && armours[it->id].category == armour_slots[slot - 4];
    }
}

// Containers nest as a tree: every contained item is reached from one that is not.
bool containers_nest(const game* g)
{
    std::set<std::uint32_t> contained;
    for (const auto& [id, it] : g->items)
        if (it->content)
            contained.insert(it->content->content.begin(), it->content->content.end());
    std::set<std::uint32_t> reached;
    std::vector<std::uint32_t> todo;
    for (const auto& [id, it] : g->items)
        if (!contained.contains(id))
            todo.push_back(id);
    while (!todo.empty()) {
        const item* it = game_item_get(g, todo.back());
        todo.pop_back();
        if (!it || !it->content)
            continue;
        for (std::uint32_t inner : it->content->content)
            if (reached.insert(inner).second)
                todo.push_back(inner);
    }
    return reached == contained;
}

// The references between the restored records: items, effects, monsters and their cells.
bool references_hold(const game* g, const std::array<std::vector<std::uint32_t>, MAP_MAX>& cell_monsters)
{
    const player* p = g->p.get();
    holdings held;
    if (!held.hold(g, p->inventory.get()) || !held.hold(g, g->store_stock.get())
        || !held.hold(g, g->monastery_stock.get()) || !held.hold(g, g->player_home.get()))
        return false;
    // Worn items stay in the pack, each in one slot.
    std::set<std::uint32_t> worn;
    const auto& pack = p->inventory->content;
    for (std::size_t i = 0; i < player_equipment_slots.size(); i++) {
        const std::uint32_t id = p->*player_equipment_slots[i];
        if (id && (std::find(pack.begin(), pack.end(), id) == pack.end() || !worn.insert(id).second
                   || !slot_fits(game_item_get(g, id), i)))
            return false;
    }
    for (const auto& m : g->maps)
        for (const auto& row : m->grid)
            for (const auto& cell : row)
                if (!held.hold(g, cell.ilist.get()))
                    return false;
    for (const auto& [id, it] : g->items)
        if (!held.hold(g, it->content.get()) || (it->effects && !effects_exist(g, *it->effects)))
            return false;
    if (!containers_nest(g) || !effects_exist(g, p->effects))
        return false;
    for (const auto& [id, e] : g->effects)
        if (e->item && !game_item_get(g, e->item))
            return false;

    for (const auto& [id, m] : g->monsters) {
        if (m->hp <= 0 || !held.hold(g, m->inv.get()) || !effects_exist(g, m->effects))
            return false;
        if (m->eq_weapon && game_item_get(g, m->eq_weapon)->type != IT_WEAPON)
            return false;
        if (map_tile_at(g->maps[m->pos.z].get(), m->pos)->m_oid != id || pos_identical(m->pos, p->pos))
            return false;
    }
    // Each cell names the monster that stands on it, and only such a cell names one.
    for (unsigned n = 0; n < MAP_MAX; n++) {
        std::size_t index = 0;
        for (const auto& row : g->maps[n]->grid)
            for (const auto& cell : row)
                if (cell.m_oid != cell_monsters[n][index++])
                    return false;
    }
    return true;
}

// The registries' counters, kept so that identifiers of destroyed records are not issued
// again; registering the stored records raises each to the largest identifier read.
constexpr const char* counter_keys[] = {"item_max_id", "effect_max_id", "monster_max_id"};

constexpr std::array<std::uint32_t game::*, 3> counter_fields = {&game::item_max_id, &game::effect_max_id,
                                                                 &game::monster_max_id};

bool counters_deserialize(const json& object, game* g)
{
    for (std::size_t i = 0; i < counter_fields.size(); i++) {
        const auto counter = stored::number_or(object, counter_keys[i], 0, stored::id_max, 0);
        if (!counter)
            return false;
        g->*counter_fields[i] = static_cast<std::uint32_t>(*counter);
    }
    return true;
}

bool game_fields_deserialize(const json& object, game* g)
{
    const auto time_start = stored::number(object, "time_start", 0, INT64_MAX);
    const auto gtime = stored::number(object, "gtime", 1, 0xffffffffLL);
    const auto difficulty = stored::number(object, "difficulty", 0, 255);
    const auto rng = object.find("rng_state");
    if (!time_start || !gtime || !difficulty || rng == object.end() || !rand_deserialize(*rng))
        return false;
    g->time_start = *time_start;
    g->gtime = static_cast<std::uint32_t>(*gtime);
    g->difficulty = static_cast<std::uint8_t>(*difficulty);
    if (!counters_deserialize(object, g))
        return false;
    g->wizard = object.contains("wizard");
    g->fullvis = object.contains("fullvis");
    g->cure_dianthr_created = object.contains("cure_dianthr_created");
    return numbers_deserialize(object, "amulet_created", g->amulet_created, false, false)
        && numbers_deserialize(object, "armour_created", g->armour_created, true, false)
        && numbers_deserialize(object, "weapon_created", g->weapon_created, false, false)
        && numbers_deserialize(object, "amulet_material_mapping", g->amulet_material_mapping, false, true)
        && numbers_deserialize(object, "potion_desc_mapping", g->potion_desc_mapping, false, true)
        && numbers_deserialize(object, "ring_material_mapping", g->ring_material_mapping, false, true)
        && numbers_deserialize(object, "scroll_desc_mapping", g->scroll_desc_mapping, false, true)
        && numbers_deserialize(object, "book_desc_mapping", g->book_desc_mapping, true, true)
        && numbers_deserialize(object, "monster_genocided", g->monster_genocided, false, false);
}

// Reads every element of a stored array with read; false at the first failure.
template <typename F>
bool each(const json& object, const char* key, bool required, F read)
{
    const auto it = object.find(key);
    if (it == object.end())
        return !required;
    if (!it->is_array())
        return false;
    return std::all_of(it->begin(), it->end(), read);
}

// --- The file ---

std::string error_text(int error)
{
    return std::strerror(error);
}

bool write_all(int fd, const std::string& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write_function(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The whole file; none when it cannot be read or is larger than limit, which is
// checked before anything is read.
std::optional<std::string> read_all(int fd, std::size_t limit)
{
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > limit)
        return std::nullopt;
    std::string data;
    char buffer[65536];
    off_t offset = 0;
    for (;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return data;
        data.append(buffer, static_cast<std::size_t>(n));
        // The file grew while it was read.
        if (data.size() > limit)
            return std::nullopt;
        offset += n;
    }
}

bool same_file(int fd, const std::string& path)
{
    struct stat opened {}, named {};
    return fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino;
}

// Temporary files of saves that were cut off; only the holder of the lock removes them.
void remove_stale_temporaries()
{
    const std::filesystem::path save(morvu_savefile);
    const std::string prefix = save.filename().string() + ".";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(save.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix))
            std::filesystem::remove(entry.path(), ec);
    }
}

void sync_directory(const std::string& path)
{
    const std::string dir = std::filesystem::path(path).parent_path().string();
    const int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// The user directory, locked by this copy from its first game on, so that a second copy
// is refused whether or not a save exists and whether or not either saves automatically.
struct directory_lock {
    int fd = -1;
    std::string dir;
};

directory_lock& held_directory()
{
    static directory_lock lock;
    return lock;
}

void directory_lock_take(const std::string& path)
{
    const std::string dir = std::filesystem::path(path).parent_path().string();
    directory_lock& held = held_directory();
    if (held.fd >= 0 && held.dir == dir)
        return;
    if (held.fd >= 0)
        close(held.fd);
    held = {};
    const int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Without the directory nothing can be saved; saving tells why.
    if (fd < 0)
        return;
    try_locking_savegame_file(fd);
    held = {fd, dir};
}

// A save under the name may be replaced or deleted only when it is this copy's, or no one holds it.
bool name_free(const std::string& path)
{
    if (sgfd >= 0 && same_file(sgfd, path))
        return true;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    const int error = errno;
    close(fd);
    errno = free ? 0 : error;
    return free;
}

void lock_replace(int fd)
{
    if (sgfd >= 0 && sgfd != fd)
        close(sgfd);
    sgfd = fd;
}

// The saved game, opened and locked: -1 when there is none. The name may have
// been moved to a newer save between opening and locking; then the new one is opened.
int open_locked(const std::string& path)
{
    // This run saved the game already and holds its lock.
    if (sgfd >= 0 && same_file(sgfd, path))
        return sgfd;
    for (;;) {
        const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return -1;
        try_locking_savegame_file(fd);
        if (same_file(fd, path))
            return fd;
        close(fd);
    }
}

// A file that cannot be read or is not a whole gzip stream ends the program.
[[noreturn]] void load_failed(const std::string& path)
{
    throw savegame_error{strf(_("Failed to restore save file \"%s\".\n"), path.c_str())};
}

// A save that is read but cannot be used: deleted when the player wants a new game.
bool load_refused(const std::string& path)
{
    if (ask_yesno(_("Saved game could not be loaded. Delete and start new game?"))) {
        game_delete_savefile();
        return false;
    }
    throw savegame_error{strf(_("Save file \"%s\" is not compatible to current version.\n"), path.c_str())};
}

} // namespace

json game_serialize(const game* g)
{
    json object;
    object["morvu_version"] = SAVEGAME_VERSION;
    object["time_start"] = g->time_start;
    object["gtime"] = g->gtime;
    object["difficulty"] = g->difficulty;
    object["rng_state"] = rand_serialize();
    json maps = json::array();
    for (const auto& m : g->maps)
        maps.push_back(map_serialize(m.get()));
    object["maps"] = std::move(maps);
    object["amulet_created"] = numbers_serialize(g->amulet_created);
    object["armour_created"] = numbers_serialize(g->armour_created);
    object["weapon_created"] = numbers_serialize(g->weapon_created);
    if (g->cure_dianthr_created)
        object["cure_dianthr_created"] = true;
    object["amulet_material_mapping"] = numbers_serialize(g->amulet_material_mapping);
    object["potion_desc_mapping"] = numbers_serialize(g->potion_desc_mapping);
    object["ring_material_mapping"] = numbers_serialize(g->ring_material_mapping);
    object["scroll_desc_mapping"] = numbers_serialize(g->scroll_desc_mapping);
    object["book_desc_mapping"] = numbers_serialize(g->book_desc_mapping);
    object["monster_genocided"] = numbers_serialize(g->monster_genocided);
    for (std::size_t i = 0; i < counter_fields.size(); i++)
        object[counter_keys[i]] = g->*counter_fields[i];
    if (g->wizard)
        object["wizard"] = true;
    if (g->fullvis)
        object["fullvis"] = true;
    if (inv_length(g->store_stock.get()) > 0)
        object["store_stock"] = inv_serialize(g->store_stock.get());
    if (inv_length(g->monastery_stock.get()) > 0)
        object["monastery_stock"] = inv_serialize(g->monastery_stock.get());
    if (inv_length(g->player_home.get()) > 0)
        object["player_home"] = inv_serialize(g->player_home.get());
    object["log"] = log_serialize(g->log.get());
    object["player"] = player_serialize(g->p.get());
    json items = json::array();
    for (const auto& [id, it] : g->items)
        items.push_back(item_serialize(it.get()));
    object["items"] = std::move(items);
    json effects = json::array();
    for (const auto& [id, e] : g->effects)
        effects.push_back(effect_serialize(e.get()));
    object["effects"] = std::move(effects);
    json monsters = json::array();
    for (const auto& [id, m] : g->monsters)
        monsters.push_back(monster_serialize(m.get()));
    object["monsters"] = std::move(monsters);
    if (!g->spheres.empty()) {
        json spheres = json::array();
        for (const auto& s : g->spheres)
            spheres.push_back(sphere_serialize(s.get()));
        object["spheres"] = std::move(spheres);
    }
    return object;
}

bool game_deserialize(const json& object)
{
    game* g = morvu;
    if (!object.is_object() || stored::number(object, "morvu_version", 0, stored::int32_max) != SAVEGAME_VERSION)
        return false;
    if (!game_fields_deserialize(object, g))
        return false;
    if (!each(object, "effects", true, [](const json& e) { return effect_deserialize(e) != nullptr; })
        || !each(object, "items", true, [](const json& it) { return item_deserialize(it) != nullptr; }))
        return false;

    const auto maps = object.find("maps");
    if (maps == object.end() || !maps->is_array() || maps->size() != MAP_MAX)
        return false;
    for (unsigned n = 0; n < MAP_MAX; n++)
        if (!map_deserialize((*maps)[n], g) || !g->maps[n] || g->maps[n]->nlevel != n)
            return false;
    // What the cells say stands on them, to be checked against the monsters' own positions.
    std::array<std::vector<std::uint32_t>, MAP_MAX> cell_monsters;
    for (unsigned n = 0; n < MAP_MAX; n++)
        for (auto& row : g->maps[n]->grid)
            for (auto& cell : row) {
                cell_monsters[n].push_back(cell.m_oid);
                cell.m_oid = 0;
            }

    if (!stock_deserialize(object, "store_stock", g->store_stock)
        || !stock_deserialize(object, "monastery_stock", g->monastery_stock)
        || !stock_deserialize(object, "player_home", g->player_home))
        return false;
    const auto log = object.find("log");
    const auto p = object.find("player");
    if (log == object.end() || p == object.end() || !(g->log = log_deserialize(*log)) || !(g->p = player_deserialize(*p)))
        return false;
    // The buffer holds the messages of the stored turn.
    g->log->gtime = g->gtime;

    g->dead_monsters.clear();
    if (!each(object, "monsters", true, [](const json& m) { return monster_deserialize(m) != nullptr; }))
        return false;
    player* pl = g->p.get();
    if (!each(object, "spheres", false, [g, pl](const json& s) {
            auto restored = sphere_deserialize(s, pl);
            if (!restored)
                return false;
            g->spheres.push_back(std::move(restored));
            return true;
        }))
        return false;
    return references_hold(g, cell_monsters) && game_values_hold(g);
}

std::string savegame_compress(const std::string& text)
{
    z_stream z{};
    // 15 + 16: a gzip stream. The text is very repetitive: the fastest level keeps the file small.
    morvu_assert(deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK);
    std::string out(deflateBound(&z, text.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    morvu_assert(result == Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::optional<std::string> savegame_decompress(const std::string& data)
{
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK)
        return std::nullopt;
    std::string text;
    char buffer[65536];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        result = inflate(&z, Z_NO_FLUSH);
        text.append(buffer, sizeof buffer - z.avail_out);
        if (text.size() > text_limit)
            result = Z_MEM_ERROR;
        // Input used up before the end of the stream: the file was cut short.
        if (result == Z_OK && z.avail_in == 0 && z.avail_out != 0)
            result = Z_BUF_ERROR;
    }
    inflateEnd(&z);
    if (result != Z_STREAM_END || text.empty())
        return std::nullopt;
    return text;
}

void savegame_write_function_set(savegame_write_fn fn)
{
    write_function = fn ? fn : ::write;
}

void try_locking_savegame_file(int fd)
{
    // flock, not a record lock: it belongs to the open file and outlives closed duplicates.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        return;
    const std::string reason = error_text(errno);
    close(fd);
    const std::string text = std::string(_("Morvu cannot be started.\n\nCould not lock the savegame file: ")) + reason;
    show_message(_("Error"), text);
    throw savegame_error{text + "\n"};
}

bool game_save(game* g)
{
    morvu_assert(g != nullptr);
    show_notice notice(_("Saving...."));
    // Dead monsters are not part of the game any more.
    game_remove_dead_monsters(g);
    const std::string data = savegame_compress(game_serialize(g).dump(1, '\t'));

    const std::string& path = morvu_savefile;
    std::string temp = path + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        log_add_entry(g->log.get(), _("Error opening save file \"%s\"."), path.c_str());
        return false;
    }
    // The new file is locked before its name replaces the old one's; the old
    // lock goes only afterwards, so that the name always belongs to a locked file.
    const bool written = flock(fd, LOCK_EX | LOCK_NB) == 0 && write_all(fd, data) && fsync(fd) == 0
        && name_free(path) && rename(temp.c_str(), path.c_str()) == 0;
    if (!written) {
        const std::string reason = error_text(errno);
        close(fd);
        unlink(temp.c_str());
        log_add_entry(g->log.get(), _("Error writing save file \"%s\": %s"), path.c_str(), reason.c_str());
        return false;
    }
    sync_directory(path);
    lock_replace(fd);
    return true;
}

bool game_load()
{
    const std::string& path = morvu_savefile;
    directory_lock_take(path);
    const int fd = open_locked(path);
    if (fd < 0)
        return false;
    lock_replace(fd);
    remove_stale_temporaries();

    std::optional<std::string> text;
    bool loaded = false;
    {
        show_notice notice(_("Loading...."));
        if (const auto data = read_all(fd, text_limit))
            text = savegame_decompress(*data);
        if (text) {
            const json object = json::parse(*text, nullptr, false);
            loaded = !object.is_discarded() && game_deserialize(object);
        }
    }
    if (!text)
        load_failed(path);
    if (!loaded)
        return load_refused(path);

    game* g = morvu;
    log_set_time(g->log.get(), g->gtime);
    log_add_entry(g->log.get(), _("Welcome back to Morvu %s!"), morvu_version);
    log_add_entry(g->log.get(), "%s", _("For a list of commands, press '?'."));
    player_update_fov(g->p.get());
    g->player_stats_set = true;
    return true;
}

void game_delete_savefile()
{
    if (sgfd < 0)
        return;
    // The name goes while the lock is still held, so that no other program loads it meanwhile;
    // a save put under the name by another program stays.
    if (same_file(sgfd, morvu_savefile))
        unlink(morvu_savefile.c_str());
    close(sgfd);
    sgfd = -1;
}
