// The memorial text and its file.
#include "world/memorial.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/ask.h"
#include "core/assert.h"
#include "core/game.h"
#include "core/grammar.h"
#include "core/i18n.h"
#include "dungeon/map.h"
#include "items/inventory.h"
#include "items/items.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "spells/spell_data.h"

namespace fs = std::filesystem;

namespace {

// The static value is set by memorial_directory_override and consulted first by
// memorial_directory.
std::optional<fs::path>& directory_override()
{
    static std::optional<fs::path> dir;
    return dir;
}

// Pads label with blanks to width characters (printf would count bytes).
std::string pad(std::string_view label, std::size_t width)
{
    // A label already width characters or longer is returned whole, without being cut.
    std::string out(label);
    const std::size_t len = utf8_length(label);
    if (len < width)
        out.append(width - len, ' ');
    return out;
}

// ngettext chooses the singular or plural format by n, and that format then receives n as an int.
std::string count_of(const char* singular, const char* plural, unsigned n)
{
    return strf(ngettext(singular, plural, n), static_cast<int>(n));
}

// Blessing and bonus become known; only what can be blessed or cursed tells its state.
void reveal(const inventory* inv)
{
    // This walks the inventory and the contents of its containers, and changes the items
    // themselves. Every item's bonus becomes known, but the blessing only for types marked
    // blessable.
    if (!inv)
        return;
    for (std::uint32_t oid : inv->content)
        if (item* it = game_item_get(morvu, oid)) {
            if (item_data[it->type].blessable)
                it->blessed_known = 1;
            it->bonus_known = 1;
            reveal(it->content.get());
        }
}

// Sentences 3 to 11: time, use of things, money.
void append_deeds(std::string& t, const player* p, bool male, bool died)
{
    const player_stats& st = p->stats;
    const unsigned turns = morvu->gtime;
    // Time is rounded up to whole mobuls. For example, MOBUL + 1 turns reads as 2 mobuls, and 0
    // turns as 0.
    const std::string time = count_of("%d mobul", "%d mobuls", (turns + MOBUL - 1) / MOBUL);
    if (died)
        t += strf(male ? _("\nHe died after searching for the potion for %s. ")
                       : _("\nShe died after searching for the potion for %s. "),
                  time.c_str());
    else
        t += strf(male ? _("\nHe returned after searching for the potion for %s. ")
                       : _("\nShe returned after searching for the potion for %s. "),
                  time.c_str());

    t += strf(male ? _("He cast %s, quaffed %s, and read %s and %s. ") : _("She cast %s, quaffed %s, and read %s and %s. "),
              count_of("%d spell", "%d spells", st.spells_cast).c_str(),
              count_of("%d potion", "%d potions", st.potions_quaffed).c_str(),
              count_of("%d book", "%d books", st.books_read).c_str(),
              count_of("%d scroll", "%d scrolls", st.scrolls_read).c_str());
    if (st.weapons_wasted)
        t += strf(male ? _("\nHe wasted %s in combat. ") : _("\nShe wasted %s in combat. "),
                  count_of("%d weapon", "%d weapons", st.weapons_wasted).c_str());
    if (st.vandalism)
        t += strf(male ? _("\nHe committed %s. ") : _("\nShe committed %s. "),
                  count_of("%d act of vandalism", "%d acts of vandalism", st.vandalism).c_str());
    if (st.life_protected)
        t += strf(male ? _("\nHis life was protected %s. ") : _("\nHer life was protected %s. "),
                  int2time_str(static_cast<int>(st.life_protected)).c_str());

    // The balance is capped at INT32_MAX before the cast, so a large unsigned balance cannot print
    // as negative.
    const std::string balance = int2str(static_cast<int>(std::min<std::uint32_t>(p->bank_account, INT32_MAX)));
    const char* bank = male ? (died ? _("\nHe had %s gold on his bank account when he died.")
                                    : _("\nHe had %s gold on his bank account when he returned home."))
                            : (died ? _("\nShe had %s gold on her bank account when she died.")
                                    : _("\nShe had %s gold on her bank account when she returned home."));
    t += strf(bank, balance.c_str());

    t += strf(male ? _("\nHe found %d gold in the caverns, sold %s for %d and %s for %d gold, and earned %d gold as "
                       "bank interest.")
                   : _("\nShe found %d gold in the caverns, sold %s for %d and %s for %d gold, and earned %d gold as "
                       "bank interest."),
              static_cast<int>(st.gold_found), count_of("%d gem", "%d gems", st.gems_sold).c_str(),
              static_cast<int>(st.gold_sold_gems), count_of("%d other item", "%d other items", st.items_sold).c_str(),
              static_cast<int>(st.gold_sold_items), static_cast<int>(st.gold_bank_interest));
    t += strf(male ? _("\nHe bought %s for %d gold, spent %d on item identification or repair, donated %d gold to "
                       "charitable causes, and invested %d gold in his personal education.")
                   : _("\nShe bought %s for %d gold, spent %d on item identification or repair, donated %d gold to "
                       "charitable causes, and invested %d gold in her personal education."),
              count_of("%d item", "%d items", st.items_bought).c_str(), static_cast<int>(st.gold_spent_shop),
              static_cast<int>(st.gold_spent_id_repair), static_cast<int>(st.gold_spent_donation),
              static_cast<int>(st.gold_spent_college));

    const int owed = static_cast<int>(p->outstanding_taxes);
    const int paid = static_cast<int>(st.gold_spent_taxes);
    // One of three sentences, or none, is chosen by which of the owed and paid amounts is nonzero.
    if (owed && paid)
        t += strf(male ? _(" He owed the tax office %d gold and paid %d gold taxes.")
                       : _(" She owed the tax office %d gold and paid %d gold taxes."),
                  owed, paid);
    else if (owed)
        t += strf(male ? _(" He owed the tax office %d gold.") : _(" She owed the tax office %d gold."), owed);
    else if (paid)
        t += strf(male ? _(" He paid %d gold taxes.") : _(" She paid %d gold taxes."), paid);
}

void append_attributes(std::string& t, const player* p)
{
    memorial_append_title(t, _("Attributes"));
    const struct {
        const char* label;
        std::uint32_t value;
        std::uint32_t orig;
    } rows[] = {
        {N_("Strength:"), p->strength, p->stats.str_orig},
        {N_("Dexterity:"), p->dexterity, p->stats.dex_orig},
        {N_("Constitution:"), p->constitution, p->stats.con_orig},
        {N_("Intelligence:"), p->intelligence, p->stats.int_orig},
        {N_("Wisdom:"), p->wisdom, p->stats.wis_orig},
    };
    // The number in brackets is the change from the original value, always signed. For example,
    // strength 18 against an original 16 prints (+2).
    for (const auto& r : rows)
        t += strf("%s %d (%+2d)\n", pad(_(r.label), 18).c_str(), static_cast<int>(r.value),
                  static_cast<int>(r.value) - static_cast<int>(r.orig));
}

void append_spells(std::string& t, const player* p)
{
    if (p->known_spells.empty())
        return;
    memorial_append_title(t, _("Known Spells"));
    for (const spell& s : p->known_spells) {
        const std::string name = noun_phrase(spell_name_by_id(s.id), ART_NONE, GC_NOM, false, true);
        t += strf("%s (lvl. %2d): %3d\n", pad(name, 24).c_str(), static_cast<int>(s.knowledge),
                  static_cast<int>(s.used));
    }
}

void append_pack(std::string& t, const player* p)
{
    std::string lines;
    // Equipped items are left out, since they appear under Equipment. Container contents are
    // listed one level deep, indented by four blanks.
    for (std::uint32_t oid : p->inventory->content) {
        const item* it = game_item_get(morvu, oid);
        if (!it || player_item_is_equipped(p, it))
            continue;
        lines += markup_escape(item_describe_gc(it, player_item_known(p, it), false, false, GC_ACC)) + "\n";
        if (!it->content)
            continue;
        for (std::uint32_t inner : it->content->content)
            if (const item* in = game_item_get(morvu, inner))
                lines += "    " + markup_escape(item_describe_gc(in, player_item_known(p, in), false, false, GC_ACC)) + "\n";
    }
    // The title is written only when at least one line was gathered.
    if (lines.empty())
        return;
    memorial_append_title(t, _("Items in pack"));
    t += lines;
}

// The text without blanks at the ends of its lines.
std::string without_trailing_blanks(const std::string& text)
{
    // Blanks are removed before each newline and at the very end. Only spaces are removed, not
    // tabs.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            while (!out.empty() && out.back() == ' ')
                out.pop_back();
        out += c;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

void append_monsters(std::string& t, const player* p)
{
    memorial_append_title(t, _("Creatures vanquished"));
    int total = 0;
    for (int type = 0; type < MT_MAX; type++) {
        const int kills = p->stats.monsters_killed[type];
        // Only kinds with kills are listed, but the total line is printed even when it is 0.
        if (kills <= 0)
            continue;
        total += kills;
        t += strf("%3d %s\n", kills,
                  str_capitalize_first(monster_type_plural_name(static_cast<monster_t>(type), kills)).c_str());
    }
    t += strf("\n%3d total\n", total);

    std::string genocided;
    // The count 2 is passed to get the plural form of each genocided kind's name.
    for (int type = 0; type < MT_MAX; type++)
        if (morvu->monster_genocided[type])
            genocided += str_capitalize_first(monster_type_plural_name(static_cast<monster_t>(type), 2)) + "\n";
    if (genocided.empty())
        return;
    memorial_append_title(t, _("Genocided creatures"));
    t += genocided;
}

void append_messages(std::string& t)
{
    memorial_append_title(t, _("Last messages"));
    const message_log* log = morvu->log.get();
    const std::size_t n = log_length(log);
    // At most the last ten entries are shown. For example, with 25 entries, entries 15 to 24 are
    // shown.
    for (std::size_t i = n > 10 ? n - 10 : 0; i < n; i++)
        t += log_get_entry(log, i).message + "\n";
    // Any open text not yet entered into the log is shown last.
    if (!log->buffer.empty())
        t += log->buffer + "\n";
}

// Why name cannot be the file's name, or none when it can.
std::optional<std::string> name_refused(const std::string& name, const fs::path& dir)
{
    // A slash or a NUL would take the name out of the directory or cut it short, so either is
    // refused.
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        return strf(_("A file name cannot contain \"/\": the memorial goes into %s."),
                    markup_escape(dir.string()).c_str());
    // Blank names, and "." and "..", name no file of their own.
    if (str_is_blank(name) || name == "." || name == "..")
        return strf(_("\"%s\" is not a name for a file."), markup_escape(name).c_str());
    return std::nullopt;
}

// Writes text into path, which must be a regular file or nothing; without overwrite
// an existing file is left alone. The system's error text on failure.
std::optional<std::string> write_file(const fs::path& path, const std::string& text, bool overwrite)
{
    // No link is followed and nothing blocks on a pipe that took the name meanwhile.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (overwrite ? 0 : O_EXCL);
    // Without overwrite, O_EXCL makes the open fail if a file took the name after it was checked,
    // so that file is kept.
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0)
        return std::strerror(errno);
    struct stat st {};
    // The type is checked on what was actually opened. Anything but a regular file is closed and
    // reported as EINVAL.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::strerror(EINVAL);
    }
    std::optional<std::string> error;
    // Truncating only after the type check, instead of opening with O_TRUNC, keeps anything but a
    // regular file from being emptied.
    if (::ftruncate(fd, 0) != 0)
        error = std::strerror(errno);
    std::size_t done = 0;
    // Short writes continue from where they stopped. EINTR is retried, and a write of zero bytes
    // is reported as EIO so that the loop cannot spin.
    while (!error && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            error = std::strerror(n < 0 ? errno : EIO);
        else
            done += static_cast<std::size_t>(n);
    }
    // An error from close is reported only when nothing failed earlier.
    if (::close(fd) != 0 && !error)
        error = std::strerror(errno);
    return error;
}

void show_error(const std::string& text)
{
    show_message(_("Error"), text);
}

} // namespace

// The dash count is 35 less the title's length in characters, kept between 3 and 42. For example,
// "Effects" (7) gets 28 dashes, and a title of 40 characters gets 3. The `TITLE` and `end` markers
// wrap the heading.
void memorial_append_title(std::string& text, std::string_view title)
{
    const int len = static_cast<int>(utf8_length(title));
    const int dashes = std::clamp(35 - len, 3, 42);
    text += strf("\n\n`TITLE`-- %s %s`end`\n\n", std::string(title).c_str(),
                 std::string(static_cast<std::size_t>(dashes), '-').c_str());
}

std::string memorial_create(player* p, const score_t& score, const score_list& scores)
{
    morvu_assert(p != nullptr && morvu != nullptr);
    // Items are revealed first, so that the item descriptions written further on show blessing and
    // bonus.
    reveal(p->inventory.get());
    const bool male = p->sex == PS_MALE;
    const bool died = player_cod_is_death(score.cod);

    std::string t = score_death_description(score, true) + "\n\n";
    t += scores_to_string(scores, &score);
    append_deeds(t, p, male, died);

    // A map of the level is added only when the player is not in town.
    if (!is_town(p->pos.z)) {
        memorial_append_title(t, _("The current level"));
        t += markup_escape(map_dump(game_map(morvu, p->pos.z), p->pos));
    }
    append_attributes(t, p);

    const std::vector<std::string> effects = player_effect_text(p);
    if (!effects.empty()) {
        memorial_append_title(t, _("Effects"));
        for (const std::string& e : effects)
            t += e + "\n";
    }
    append_spells(t, p);
    const std::string equipment = player_equipment_list(p);
    if (!equipment.empty()) {
        memorial_append_title(t, _("Equipment"));
        t += equipment;
    }
    append_pack(t, p);
    append_monsters(t, p);
    append_messages(t);
    // Trailing blanks are removed once, over the whole text.
    return without_trailing_blanks(t);
}

// The override comes first, then the documents directory if it is set and not empty, then the home
// directory.
fs::path memorial_directory()
{
    if (directory_override())
        return *directory_override();
    const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    if (documents && *documents)
        return documents;
    return g_get_home_dir();
}

void memorial_directory_override(std::optional<fs::path> dir)
{
    directory_override() = std::move(dir);
}

// Slashes become underscores. The name is then cut to memorial_name_max less four characters, so
// that ".txt" fits. Characters are counted by their lead bytes, skipping those of the form
// 10xxxxxx, so a cut never splits a UTF-8 character.
std::string memorial_default_name(const player* p)
{
    morvu_assert(p != nullptr);
    std::string name = p->name.value_or("");
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string suffix = ".txt";
    const std::size_t room = static_cast<std::size_t>(memorial_name_max) - suffix.size();
    // Cut before the character that would be one too many, counted as utf8_length counts.
    std::size_t chars = 0;
    for (std::size_t i = 0; i < name.size(); i++) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80)
            continue;
        // When the count reaches room at a lead byte, the name is cut there, dropping that
        // character and everything after it.
        if (chars++ == room) {
            name.resize(i);
            break;
        }
    }
    return name + suffix;
}

bool memorial_save(const player* p, const std::string& text)
{
    morvu_assert(p != nullptr);
    const std::string content = str_prepare_for_saving(text);
    const fs::path dir = memorial_directory();
    std::string offered = memorial_default_name(p);
    // The loop asks again after each refused name or failed write, and ends only on a save or a
    // cancelled prompt.
    for (;;) {
        const auto answer = ask_text(_("Save memorial"), _("Enter filename: "), offered.c_str(), memorial_name_max);
        if (!answer)
            return false;
        const std::string name = *answer;
        // The default name is offered again after each answer. Only a declined overwrite re-offers
        // the name just typed.
        offered = memorial_default_name(p);
        if (auto why = name_refused(name, dir)) {
            show_error(*why);
            continue;
        }
        const fs::path path = dir / name;
        std::error_code ec;
        // symlink_status does not follow a link, so a link is seen as a link and refused.
        const fs::file_status status = fs::symlink_status(path, ec);
        bool overwrite = false;
        if (fs::is_symlink(status)) {
            show_error(_("File is a symlink. I won't overwrite those..."));
            continue;
        }
        if (fs::is_directory(status)) {
            show_error(_("There is a directory with the name you gave. Thus I can't write the file."));
            continue;
        }
        if (fs::exists(status)) {
            if (!fs::is_regular_file(status)) {
                show_error(_("There is something other than a file with the name you gave. Thus I can't write the file."));
                continue;
            }
            if (!ask_yesno(_("File exists!\nDo you want to overwrite it?"))) {
                offered = name;
                continue;
            }
            // Overwrite is set only after the user agreed to replace an existing regular file.
            // write_file then opens without O_EXCL.
            overwrite = true;
        }
        g_mkdir_with_parents(dir.c_str(), 0755);
        // The system's error text is escaped for markup and shown, and the user is asked for a
        // name again.
        if (auto error = write_file(path, content, overwrite)) {
            show_error(markup_escape(*error));
            continue;
        }
        show_message(_("Memorial saved"),
                     strf(_("The memorial was saved as %s."), markup_escape(path.string()).c_str()));
        return true;
    }
}
