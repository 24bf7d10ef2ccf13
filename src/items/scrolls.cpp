// Scrolls: their per-game labels, and reading.
#include "items/scrolls.h"

#include <algorithm>
#include <cstdlib>

#include "core/ask.h"
#include "core/assert.h"
#include "core/game.h"
#include "core/grammar.h"
#include "core/random.h"
#include "core/utils.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "items/items.h"
#include "items/potions.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "spells/spells.h"

namespace {

// The labels of unidentified scrolls; the game maps each kind to one, blank paper always to the first.
constexpr const char* _scroll_desc[] = {
    "",                 "Ssyliir Wyleeum",  "Etzak Biqolix",    "Tzaqa Chanim",     "Lanaj Lanyesaj",
    "Azayal Ixasich",   "Assossasda",       "Sondassasta",      "Mindim Lanak",     "Sudecke Chadosia",
    "L'sal Chaj Izjen", "Assosiala",        "Lassostisda",      "Bloerdadarsya",    "Chadosia",
    "Iskim Namaj",      "Chamote Ajaqa",    "Lirtilsa",         "Undim Jiskistast", "Lirtosiala",
    "Frichassaya",      "Undast Kabich",    "Fril Ajich Lsosa", "Chados Azil Tzos", "Ixos Tzek Ajak",
};
// Keeps one label per scroll kind, so every row that scroll_desc can pick through the per-game
// mapping has a kind to match.
static_assert(std::size(_scroll_desc) == ST_MAX);

message_log* mlog() { return morvu->log.get(); }

// The name is translated under the "scroll" context its table entry is marked for; id must be
// below ST_MAX, since scrolls is indexed without a check.
const char* scroll_name(unsigned id) { return item_ctx_gettext("scroll", scrolls[id].name); }

// "This is a scroll of pulverization. ", told unless the kind is known already.
std::string kind_revealed(const player* p, unsigned id)
{
    // A kind already identified yields the empty string, so callers can prepend the result as it
    // is or test it with empty().
    if (p->identified_scrolls[id])
        return "";
    return strf(_("This is a scroll of %s. "), noun_genitive_attribute(scroll_name(id)));
}

// A worn item as its owner names it: "Your leather armour".
std::string owned_name(const player* p, const item* it)
{
    // ART_POSS gives the possessive form, and the first letter is raised so the name can open a
    // sentence.
    return str_capitalize_first(item_describe_art(it, player_item_known(p, it), true, ART_POSS, GC_NOM));
}

// Clears the three kinds of wear damage; blessed enchanting and blessed artefacts use it.
void remove_wear(item* it)
{
    it->burnt = 0;
    it->corroded = 0;
    it->rusty = 0;
}

// The identifiers of the monsters on the map, in identifier order.
std::vector<std::uint32_t> monsters_on(unsigned nmap)
{
    std::vector<std::uint32_t> found;
    // Only monsters still alive, with hp above zero, on level nmap are taken.
    for (const auto& [oid, mon] : morvu->monsters)
        if (mon->pos.z == nmap && mon->hp > 0)
            found.push_back(oid);
    return found;
}

// The monsters in the flooded circle of radius 2 round the player; walls keep them out.
std::vector<std::uint32_t> monsters_nearby(const player* p)
{
    const map* m = game_map(morvu, p->pos.z);
    std::vector<std::uint32_t> found;
    // The obstacles within radius 2 of the player bound the flood, so cells behind a wall stay
    // outside the area.
    area_ptr reach = area_new_circle_flooded(p->pos, 2, map_get_obstacles(m, p->pos, 2, false));
    // With no area the result is empty, and the scrolls using it then affect nobody.
    if (!reach)
        return found;
    // The area is a bounding box of size_x by size_y cells offset by start_x and start_y; only its
    // set points belong to the circle.
    for (int y = 0; y < reach->size_y; y++)
        for (int x = 0; x < reach->size_x; x++) {
            if (!area_point_get(reach.get(), x, y))
                continue;
            const position pos = pos_new(reach->start_x + x, reach->start_y + y, p->pos.z);
            // Each cell is checked with pos_valid before the monster lookup, so a box reaching
            // past the map edge causes no lookup there.
            if (const monster* mon = pos_valid(pos) ? map_get_monster_at(m, pos) : nullptr)
                found.push_back(mon->oid);
        }
    return found;
}

// The pack's identifiers, fixed before items merge away.
std::vector<std::uint32_t> pack_snapshot(const player* p)
{
    // A copy is returned, so loops over it are not disturbed when identifying or uncursing changes
    // the pack; with no inventory it is empty.
    return p->inventory ? p->inventory->content : std::vector<std::uint32_t>{};
}

// The verb follows the stack count: a single item "glows", a stack of 3 "glow"; gcase picks the
// grammatical case of the name.
void glows_white(const player* p, const item* it, grammar_case gcase)
{
    const std::string name = str_capitalize_first(item_describe_gc(it, player_item_known(p, it), false, true, gcase));
    log_add_entry(mlog(), it->count == 1 ? _("%s glows in a white light.") : _("%s glow in a white light."),
                  name.c_str());
}

// The blessed artefact's draw again, while it is a cheap potion or scroll the store does not sell.
void redraw_cheap(item* it)
{
    // The kind is drawn again with rand_1n over the type's max_id while its base price is at most
    // 199 and it is not obtainable; a kind priced 200 or more, or an obtainable one, ends the
    // loop.
    while (item_base_price(it) <= 199 && !item_obtainable(it->type, it->id))
        it->id = static_cast<std::uint32_t>(rand_1n(static_cast<int>(item_data[it->type].max_id)));
    // A potion whose final kind is water is made blessed.
    if (it->type == IT_POTION && it->id == PO_WATER)
        it->blessed = 1;
}

bool knows_spell(const player* p, unsigned id)
{
    // Matches by spell id only; the knowledge level of the spell plays no part.
    return std::any_of(p->known_spells.begin(), p->known_spells.end(), [id](const spell& s) { return s.id == id; });
}

// The blessed artefact book: one the player does not know, and not too simple for the level.
void redraw_book(const player* p, item* it, unsigned level)
{
    // Each round keeps drawing while the book is rejected: a known spell is rejected 80% of the
    // time and a simple one 50%, so a known or simple book can still pass. For level 5, level * 37
    // / 13 is 185 / 13 = 14, so ids below 14 count as simple.
    for (;;) {
        const bool known = knows_spell(p, it->id) && chance(80);
        const bool simple = it->id < level * 37 / 13 && chance(50);
        if (!known && !simple)
            return;
        // The new id comes from rand_1n(37) and is tested again on the next round.
        it->id = static_cast<std::uint32_t>(rand_1n(37));
    }
}

// A shift in time ends the effects it outruns and moves the others; permanent ones stay.
void shift_effects(player* p, int shift)
{
    // The effect list is copied first because player_effect_del removes entries from p->effects
    // while the loop runs.
    const effect_list list = p->effects;
    for (std::uint32_t oid : list) {
        effect* e = game_effect_get(morvu, oid);
        // Missing effects and those with zero turns, which are permanent, are left alone.
        if (!e || e->turns == 0)
            continue;
        // Going forward, an effect ends when its remaining turns do not exceed the shift; going
        // back, it ends when it started after the new game time. Example: 100 turns left and a
        // shift of 30 leave 70; a shift of -30 leaves 130.
        const bool ends = shift > 0 ? e->turns <= static_cast<std::uint32_t>(shift) : e->start > morvu->gtime;
        if (ends)
            player_effect_del(p, e);
        else if (shift > 0)
            e->turns -= static_cast<std::uint32_t>(shift);
        else
            e->turns += static_cast<std::uint32_t>(-shift);
    }
}

// The window of a blessed scroll: one lettered line per candidate, names padded
// to one width. Escape chooses none.
std::optional<monster_t> genocide_choice(const std::vector<monster_t>& candidates, bool blessed)
{
    // An unblessed scroll, or a glyph with a single match, takes the first candidate without
    // asking; the caller never passes an empty list.
    if (candidates.size() == 1 || !blessed)
        return candidates.front();
    constexpr std::size_t NAME_COLUMNS = 30;
    std::vector<std::string> options;
    for (std::size_t i = 0; i < candidates.size(); i++) {
        std::string name = monster_type_name_art(candidates[i], ART_NONE, GC_NOM);
        // Names are padded with spaces to 30 display columns counted by utf8_length: a 12-column
        // name gets 18 spaces, one of 30 or more gets none.
        name.append(NAME_COLUMNS - std::min(NAME_COLUMNS, utf8_length(name)), ' ');
        // Candidates are lettered from 'a'; the caller keeps at most 10, so the keys run up to
        // 'j'.
        options.push_back(strf("  `KEY`%c`end`) %s", static_cast<char>('a' + i), name.c_str()));
    }
    const int chosen = ask_menu(_("Genocide which monster?"), nullptr, options);
    // A negative or out-of-range answer from the menu means no monster was chosen.
    if (chosen < 0 || chosen >= static_cast<int>(candidates.size()))
        return std::nullopt;
    return candidates[static_cast<std::size_t>(chosen)];
}

// Reading these re-merges the pack, so the scroll is read apart from it.
bool read_apart(unsigned id)
{
    // Every other kind acts on the scroll where it lies in the pack.
    return id == ST_IDENTIFY || id == ST_REMOVE_CURSE;
}

// The scroll's action by kind: whether the kind became known, and whether it is used up.
item_usage_result scroll_act(player* p, item* s)
{
    // Each case returns the pair of whether the kind became known and whether the scroll is used
    // up; most forward the action's int result as the first.
    switch (s->id) {
    // Blank paper is the only case that reports the kind known without using the scroll up.
    case ST_BLANK: log_add_entry(mlog(), "%s", _("This scroll is blank.")); return {true, false};
    case ST_ENCH_ARMOUR: return {scroll_enchant_armour(p, s) != 0, true};
    case ST_ENCH_WEAPON: return {scroll_enchant_weapon(p, s) != 0, true};
    case ST_CREATE_ARTIFACT: return {scroll_create_artefact(p, s) != 0, true};
    case ST_TIMEWARP: return {scroll_timewarp(p, s) != 0, true};
    case ST_TELEPORT: return {scroll_teleport(p, s) != 0, true};
    case ST_HEAL_MONSTER: return {scroll_heal_monster(p, s) != 0, true};
    case ST_HOLD_MONSTER: return {scroll_hold_monster(p) != 0, true};
    case ST_GEM_PERFECTION: return {scroll_gem_perfection(p, s) != 0, true};
    case ST_SPELL_EXTENSION: return {scroll_spell_extension(p, s) != 0, true};
    case ST_IDENTIFY: return {scroll_identify(p, s) != 0, true};
    case ST_REMOVE_CURSE: return {scroll_remove_curse(p, s) != 0, true};
    case ST_ANNIHILATION: return {scroll_annihilate(p) != 0, true};
    case ST_CREATE_MONSTER: return {spell_create_monster(nullptr, p), true};
    case ST_MAPPING:
        log_add_entry(mlog(), "%s", _("There is a map on the scroll!"));
        return {scroll_mapping(p, s) != 0, true};
    case ST_PULVERIZATION: {
        // The kind is announced only when not yet known; pulverization is reported known even when
        // no rock was destroyed, and the field of view is redrawn only when some was.
        if (const std::string intro = kind_revealed(p, ST_PULVERIZATION); !intro.empty())
            log_add_entry(mlog(), "%s", intro.c_str());
        if (spell_vaporize_rock(nullptr, p))
            player_update_fov(p);
        return {true, true};
    }
    // Genocide is reported known and used up even when the player declines to choose.
    case ST_GENOCIDE_MONSTER: scroll_genocide_monster(p, s); return {true, true};
    // Kinds without a case of their own grant their table effect through scroll_with_effect.
    default: return {scroll_with_effect(p, s) != 0, true};
    }
}

} // namespace

const char* scroll_desc(unsigned scroll_id)
{
    morvu_assert(scroll_id < ST_MAX);
    // The per-game mapping picks the label row for this kind; the assertions keep both the kind
    // and the row inside the table.
    const int row = morvu->scroll_desc_mapping[scroll_id];
    morvu_assert(row >= 0 && row < static_cast<int>(std::size(_scroll_desc)));
    return _scroll_desc[row];
}

int scroll_mapping(player* p, const item* r_scroll)
{
    morvu_assert(p != nullptr);
    // Only the player's current level is revealed, cell by cell over the whole MAP_MAX_X by
    // MAP_MAX_Y grid; the result is always 1.
    const map* m = game_map(morvu, p->pos.z);
    auto& memory = p->memory[p->pos.z];
    for (int y = 0; y < MAP_MAX_Y; y++) {
        for (int x = 0; x < MAP_MAX_X; x++) {
            const map_tile& cell = m->grid[y][x];
            player_tile_memory& mem = memory[y][x];
            // Read from a scroll, floor cells keep their remembered type, so floor shows only
            // where the player has already seen it; with no scroll every type is copied.
            if (!r_scroll || cell.type != LT_FLOOR)
                mem.type = cell.type;
            // Static objects are always copied, traps only from a blessed scroll, so an unblessed
            // reading leaves remembered traps as they were.
            mem.sobject = cell.sobject;
            if (r_scroll && r_scroll->blessed)
                mem.trap = cell.trap;
        }
    }
    return 1;
}


item_usage_result scroll_read(player* p, item* r_scroll)
{
    morvu_assert(p != nullptr && r_scroll != nullptr && r_scroll->type == IT_SCROLL);
    const std::string desc = item_describe_gc(r_scroll, player_item_known(p, r_scroll), true, false, GC_ACC);
    // Blindness, and a curse the player knows of, refuse before any time passes and return the
    // empty result, so nothing is used up.
    if (player_effect(p, ET_BLINDNESS)) {
        log_add_entry(mlog(), _("As you are blind you can't read %s."), desc.c_str());
        return {};
    }
    if (r_scroll->cursed && r_scroll->blessed_known) {
        log_add_entry(mlog(), "%s", _("You'd rather not read this cursed scroll."));
        return {};
    }
    log_add_entry(mlog(), _("You read %s."), desc.c_str());
    const std::uint32_t oid = r_scroll->oid;
    // player_make_move is asked for 2; when it does not complete, nothing is read.
    if (!player_make_move(p, 2, true, _("reading %s"), desc.c_str()))
        return {};
    // The scroll is looked up again by identifier after the move, and a scroll no longer in the
    // pack is not read.
    r_scroll = game_item_get(morvu, oid);
    if (!r_scroll || !inv_contains(p->inventory.get(), oid))
        return {};
    // Counted as read once the move has passed, even when the scroll then explodes.
    p->stats.scrolls_read++;

    // A cursed scroll explodes with fire damage instead of acting, and is reported used up but not
    // identified.
    if (r_scroll->cursed) {
        log_add_entry(mlog(), "%s", _("The scroll explodes!"));
        item_curse_strikes(p, DAM_FIRE, r_scroll);
        return {false, true};
    }

    item_usage_result result;
    // For identify and remove curse only the identified flag of the piece's result is passed on;
    // the piece is destroyed here, and the kind is recorded as identified here as well.
    if (read_apart(r_scroll->id)) {
        // The piece being read is used up here, whatever merges in the pack meanwhile.
        const unsigned id = r_scroll->id;
        item* piece = item_hold_apart(p, r_scroll);
        result.identified = scroll_act(p, piece).identified;
        item_destroy(piece);
        if (result.identified)
            p->identified_scrolls[id] = 1;
    } else {
        result = scroll_act(p, r_scroll);
    }
    // Any reading that did not reveal the kind, such as gem perfection with no gems in the pack,
    // ends with "Nothing happens."
    if (!result.identified)
        log_add_entry(mlog(), "%s", _("Nothing happens."));
    return result;
}

int scroll_with_effect(player* p, item* r_scroll)
{
    morvu_assert(p != nullptr && r_scroll != nullptr);
    effect* e = effect_new(scrolls[r_scroll->id].effect);
    // A blessed scroll doubles the effect's duration, except life protection, which becomes
    // permanent with zero turns.
    if (r_scroll->blessed) {
        if (r_scroll->id == ST_LIFE_PROTECTION)
            e->turns = 0;
        else
            e->turns *= 2;
    }
    // The new effect's identifier is kept before the add, because player_effect_add may keep an
    // existing effect instead, and the identifiers then differ.
    const std::uint32_t oid = e->oid;
    const bool told = effect_get_msg_start(e) != nullptr;
    const effect* kept = player_effect_add(p, e);
    const bool merged = kept && kept->oid != oid;
    // The kind is known when the effect merged into one already present or when it has a start
    // message to show.
    return merged || told;
}

int scroll_enchant_armour(player* p, item* r_scroll)
{
    morvu_assert(p != nullptr && r_scroll != nullptr);
    // A random worn armour piece is chosen; with none worn the scroll does nothing and stays
    // unidentified.
    const std::uint32_t* slot = player_get_random_armour(p, true);
    item* armour = slot ? game_item_get(morvu, *slot) : nullptr;
    if (!armour)
        return 0;
    const std::string name = owned_name(p, armour);
    // Blessed: wear is removed and a negative bonus reset to 0, after which half the time nothing
    // more happens; a bonus of at most 2 otherwise gets up to two enchantments. Example: bonus -3
    // becomes 0 and then half the time one enchantment; bonus 1 gets one or two; bonus 3 gets
    // none.
    if (r_scroll->blessed) {
        log_add_entry(mlog(), _("%s glows brightly for a moment."), name.c_str());
        remove_wear(armour);
        if (armour->bonus < 0) {
            armour->bonus = 0;
            if (chance(50))
                return 1;
        } else if (chance(50) && armour->bonus <= 2) {
            armour = item_enchant(armour);
        }
        if (armour && armour->bonus <= 2)
            item_enchant(armour);
        return 1;
    }
    // An unblessed scroll enchants once, whatever the bonus.
    log_add_entry(mlog(), _("%s glows for a moment."), name.c_str());
    item_enchant(armour);
    return 1;
}

int scroll_enchant_weapon(player* p, item* r_scroll)
{
    morvu_assert(p != nullptr && r_scroll != nullptr);
    // Only the wielded weapon is affected; with none wielded the kind stays unknown.
    item* weapon = p->eq_weapon ? game_item_get(morvu, p->eq_weapon) : nullptr;
    if (!weapon)
        return 0;
    const std::string name = owned_name(p, weapon);
    // Blessed: wear is removed; a negative bonus is only reset to 0, a bonus from 0 to 2 gets one
    // enchantment, and a higher one keeps its value.
    if (r_scroll->blessed) {
        log_add_entry(mlog(), _("%s glows brightly for a moment."), name.c_str());
        remove_wear(weapon);
        if (weapon->bonus < 0)
            weapon->bonus = 0;
        else if (weapon->bonus <= 2)
            item_enchant(weapon);
        return 1;
    }
    log_add_entry(mlog(), _("%s glisters for a moment."), name.c_str());
    item_enchant(weapon);
    return 1;
}

int scroll_create_artefact(player* p, item* r_scroll)
{
    morvu_assert(p != nullptr && r_scroll != nullptr);
    static constexpr item_t types[] = {IT_AMULET, IT_BOOK, IT_POTION, IT_SCROLL};
    // One of the four types is drawn with even odds.
    const item_t type = types[rand_0n(4)];
    // The level starts at the player's depth; blessed raises amulets to at least 10 and draws
    // other types with rand_m_n between the depth and 14.
    unsigned level = p->pos.z;
    if (r_scroll->blessed)
        level = type == IT_AMULET ? std::max(level, 10u) : static_cast<unsigned>(rand_m_n(static_cast<int>(level), 14));

    item* it = item_new_by_level(type, level);
    // The new item is never cursed and any negative bonus is cleared.
    it->cursed = 0;
    if (it->bonus < 0)
        it->bonus = 0;
    // Blessed: an optimizable item without a positive bonus gets rand_1n(3), wear goes, and
    // potions, scrolls and books are drawn again until acceptable.
    if (r_scroll->blessed) {
        if (item_data[it->type].optimizable && it->bonus < 1)
            it->bonus = rand_1n(3);
        remove_wear(it);
        if (it->type == IT_POTION || it->type == IT_SCROLL)
            redraw_cheap(it);
        else if (it->type == IT_BOOK)
            redraw_book(p, it, level);
    }
    const std::string desc = item_describe_art(it, player_item_known(p, it), false, ART_INDEF, GC_ACC);
    // The item lands in the item list of the player's cell and is always announced, so the kind
    // becomes known.
    inv_add(map_ilist_at(game_map(morvu, p->pos.z), p->pos), it);
    log_add_entry(mlog(), _("You find %s below your feet."), desc.c_str());
    return 1;
}

int scroll_gem_perfection(player* p, item* r_scroll)
{
    morvu_assert(p != nullptr && r_scroll != nullptr);
    // With no gem in the pack the scroll reports nothing and stays unidentified.
    if (inv_length_filtered(p->inventory.get(), item_filter_gems) == 0)
        return 0;
    log_add_entry(mlog(), "%s", _("This is a scroll of gem perfection."));
    if (r_scroll->blessed) {
        // Blessed doubles every gem's bonus; the snapshot fixes the identifiers before the loop.
        for (std::uint32_t oid : pack_snapshot(p))
            if (item* it = game_item_get(morvu, oid); it && it->type == IT_GEM)
                it->bonus *= 2;
        log_add_entry(mlog(), "%s", _("You bring all your gems to perfection."));
    } else if (item* gem = ask_item(_("Choose a gem to make perfect"), p, &p->inventory, item_filter_gems)) {
        log_add_entry(mlog(), _("You make %s perfect."),
                      item_describe_gc(gem, player_item_known(p, gem), false, true, GC_ACC).c_str());
        gem->bonus *= 2;
    }
    // Pack weight is recalculated on every path that gets past the gem check.
    player_inv_weight_recalc(p->inventory.get(), nullptr);
    return 1;
}

int scroll_genocide_monster(player* p, item* r_scroll)
{
    morvu_assert(p != nullptr && r_scroll != nullptr);
    // The kind is revealed in the prompt itself when it is not yet known.
    const std::string prompt =
        kind_revealed(p, ST_GENOCIDE_MONSTER) + _("Which monster do you want to genocide (enter its glyph)?");
    const std::optional<std::string> answer = ask_text(nullptr, prompt.c_str(), nullptr, 1);
    // An empty or cancelled answer declines; scroll_act still reports the scroll used up.
    if (!answer || answer->empty()) {
        log_add_entry(mlog(), "%s", _("You chose not to genocide any monster."));
        return 0;
    }
    // Only the one character typed is compared; the text is never a format.
    const unsigned char typed = static_cast<unsigned char>((*answer)[0]);
    std::vector<monster_t> candidates;
    // Matching runs only for a one-character answer and scans types 1 to 64 below MT_MAX, stopping
    // after 10 matches; types already genocided are skipped, so typing only their glyph finds no
    // monster.
    for (int t = 1; t < MT_MAX && t <= 64 && candidates.size() < 10 && answer->size() == 1; t++) {
        const monster_t type = static_cast<monster_t>(t);
        if (monster_type_glyph(type) == static_cast<wchar_t>(typed) && !monster_is_genocided(type))
            candidates.push_back(type);
    }
    if (candidates.empty()) {
        log_add_entry(mlog(), "%s", _("No such monster."));
        return 0;
    }
    const std::optional<monster_t> choice = genocide_choice(candidates, r_scroll->blessed);
    if (!choice) {
        log_add_entry(mlog(), "%s", _("You chose not to genocide any monster."));
        return 0;
    }
    const monster_t type = *choice;
    monster_genocide(type);
    log_add_entry(mlog(), _("Wiped out all %s."), monster_type_plural_name(type, 2).c_str());
    // Wiping out the town folk kills the player.
    if (type == MT_TOWN_PERSON)
        player_die(p, PD_GENOCIDE, MT_TOWN_PERSON);
    return 1;
}

int scroll_heal_monster(player* p, item*)
{
    morvu_assert(p != nullptr);
    int healed = 0;
    // Every living monster on the player's level is restored to full hp; the result counts only
    // those that were hurt, and the uneasy feeling shows only when there was one.
    for (std::uint32_t oid : monsters_on(p->pos.z)) {
        monster* mon = game_monster_get(morvu, oid);
        if (mon->hp < mon->hp_max) {
            mon->hp = mon->hp_max;
            healed++;
        }
    }
    if (healed > 0)
        log_add_entry(mlog(), "%s", _("You feel uneasy."));
    return healed;
}

int scroll_hold_monster(player* p)
{
    morvu_assert(p != nullptr);
    int held = 0;
    // Every monster in the walled radius-2 circle receives a new hold effect; the kind is known
    // when at least one did.
    for (std::uint32_t oid : monsters_nearby(p))
        if (monster* mon = game_monster_get(morvu, oid)) {
            monster_effect_add(mon, effect_new(ET_HOLD_MONSTER));
            held++;
        }
    return held > 0;
}

int scroll_annihilate(player* p)
{
    morvu_assert(p != nullptr);
    int killed = 0;
    for (std::uint32_t oid : monsters_nearby(p)) {
        monster* mon = game_monster_get(morvu, oid);
        if (!mon || mon->hp <= 0)
            continue;
        // Demons take 2000 magical damage and count as killed when monster_damage_take returns
        // nothing; the screams are heard only after a kill.
        if (monster_flags(mon, DEMON)) {
            if (!monster_damage_take(mon, damage_new(DAM_MAGICAL, ATT_NONE, 2000, DAMO_PLAYER, p)))
                killed++;
            continue;
        }
        // Other monsters lose half their hp rounded down, so 9 hp means 4 damage, and they are
        // never counted.
        log_add_entry(mlog(), _("%s barely escapes being annihilated."),
                      monster_get_name_art(mon, ART_DEF, GC_NOM, true).c_str());
        monster_damage_take(mon, damage_new(DAM_MAGICAL, ATT_NONE, mon->hp / 2, DAMO_PLAYER, p));
    }
    if (killed > 0)
        log_add_entry(mlog(), "%s", _("You hear loud screams of agony!"));
    // Returns the number of demons killed, so a circle without demons leaves the kind unknown.
    return killed;
}

int scroll_identify(player* p, item* r_scroll)
{
    morvu_assert(p != nullptr && r_scroll != nullptr);
    // The scroll counts among the unknown items, in the pack or read apart from it.
    const bool apart = !inv_contains(p->inventory.get(), r_scroll->oid);
    unsigned unknown = inv_length_filtered(p->inventory.get(), item_filter_unid);
    if (apart && item_filter_unid(r_scroll))
        unknown++;
    // Unidentified, the scroll is itself one of the unknown items, so a count of 1 means nothing
    // else is unknown; once the kind is known, a count of 0 means that. Either way the kind then
    // stays unknown.
    if (unknown == (p->identified_scrolls[ST_IDENTIFY] ? 0u : 1u))
        return 0;

    log_add_entry(mlog(), "%s", _("This is a scroll of identify."));
    // Blessed identifies every unknown item still in the pack, checking membership again since
    // identifying can merge one stack into another.
    if (r_scroll->blessed) {
        log_add_entry(mlog(), "%s", _("You identify your possessions."));
        for (std::uint32_t oid : pack_snapshot(p))
            if (item* it = game_item_get(morvu, oid); it && inv_contains(p->inventory.get(), oid) && item_filter_unid(it))
                player_item_identify(p, &p->inventory, it);
        return 1;
    }

    // Reading unblessed makes the kind and the scroll's blessing known.
    p->identified_scrolls[ST_IDENTIFY] = 1;
    r_scroll->blessed_known = 1;
    // The number of picks is one less than the unknown count, capped at 3 and at least 1: 1 or 2
    // unknown give 1 pick, 3 give 2, 4 or more give 3.
    const int choices = std::max(1, static_cast<int>(std::min(unknown, 4u)) - 1);
    for (int i = 0; i < choices; i++) {
        // Picking stops early when no unknown items remain or the player cancels.
        if (inv_length_filtered(p->inventory.get(), item_filter_unid) == 0)
            break;
        item* it = ask_item(_("Choose an item to identify"), p, &p->inventory, item_filter_unid);
        if (!it)
            break;
        // The item is named once as unknown and once as known, so the messages show what it turned
        // out to be.
        log_add_entry(mlog(), _("You identify %s."), item_describe_gc(it, false, false, true, GC_ACC).c_str());
        player_item_identify(p, &p->inventory, it);
        log_add_entry(mlog(), it->count < 2 ? _("This is %s.") : _("These are %s."),
                      item_describe_gc(it, true, false, false, GC_NOM).c_str());
    }
    return 1;
}

int scroll_remove_curse(player* p, item* r_scroll)
{
    morvu_assert(p != nullptr && r_scroll != nullptr);
    // With no cursed item in the pack the kind stays unknown.
    if (inv_length_filtered(p->inventory.get(), item_filter_cursed) == 0)
        return 0;
    log_add_entry(mlog(), "%s", _("This is a scroll of remove curse."));
    if (r_scroll->blessed) {
        log_add_entry(mlog(), "%s", _("You remove curses on your possessions."));
        // Blessed uncurses every cursed item still in the pack; remerging can fold a stack into
        // another, hence the membership check for each identifier.
        for (std::uint32_t oid : pack_snapshot(p)) {
            item* it = game_item_get(morvu, oid);
            if (!it || !it->cursed || !inv_contains(p->inventory.get(), oid))
                continue;
            glows_white(p, it, GC_NOM);
            item_remove_curse(it);
            player_item_remerge(p, it);
        }
        return 1;
    }
    // Unblessed offers cursed items and those whose curse is unknown; cancelling, or picking an
    // uncursed one, still uses the scroll and reveals the kind.
    item* it = ask_item(_("Choose an item to uncurse"), p, &p->inventory, item_filter_cursed_or_unknown);
    if (!it)
        return 1;
    if (!it->cursed) {
        log_add_entry(mlog(), "%s", _("Nothing happens."));
        return 1;
    }
    glows_white(p, it, GC_ACC);
    item_remove_curse(it);
    player_item_remerge(p, it);
    return 1;
}

int scroll_spell_extension(player* p, item* r_scroll)
{
    morvu_assert(p != nullptr && r_scroll != nullptr);
    // Without known spells the kind stays unknown.
    if (p->known_spells.empty())
        return 0;
    if (r_scroll->blessed) {
        // Blessed raises the knowledge of every known spell; unblessed raises that of one spell
        // chosen at random.
        for (spell& s : p->known_spells)
            s.knowledge++;
        log_add_entry(mlog(), "%s", _("You feel your magic skills greatly improve."));
        return 1;
    }
    p->known_spells[rand_0n(static_cast<std::uint32_t>(p->known_spells.size()))].knowledge++;
    log_add_entry(mlog(), "%s", _("You feel your magic skills improve."));
    return 1;
}

int scroll_teleport(player* p, item* r_scroll)
{
    morvu_assert(p != nullptr && r_scroll != nullptr);
    const unsigned here = p->pos.z;
    unsigned target = 0;
    // Blessed, or read in town, the target is level 0; otherwise a volcano level draws from
    // rand_m_n(11, 14) and any other from rand_m_n(1, 11).
    if (!r_scroll->blessed && !is_town(here))
        target = static_cast<unsigned>(is_volcano_map(here) ? rand_m_n(11, 14) : rand_m_n(1, 11));
    // A target equal to the current level moves nothing and leaves the kind unknown, as does a
    // blessed scroll read on level 0.
    if (target == here)
        return 0;
    player_map_enter(p, game_map(morvu, target), true);
    return 1;
}

int scroll_timewarp(player* p, item* r_scroll)
{
    morvu_assert(p != nullptr && r_scroll != nullptr);
    // The shift is a draw from rand_1n(1000) minus 850, so only large draws move forward; a
    // blessed scroll keeps the smallest of three draws, leaning towards the past.
    int shift = rand_1n(1000) - 850;
    if (r_scroll->blessed)
        for (int i = 0; i < 2; i++)
            shift = std::min(shift, rand_1n(1000) - 850);
    // A zero shift becomes 1, so time always moves.
    if (shift == 0)
        shift = 1;
    const int now = static_cast<int>(morvu->gtime);
    // Going back never passes the start: at time 300 a shift of -700 becomes -299, leaving the
    // game time at 1.
    if (now + shift < 0)
        shift = 1 - now;
    morvu->gtime = static_cast<std::uint32_t>(now + shift);

    // The reported span rounds up to whole mobuls: a shift of 1 reports 1, one of MOBUL + 1
    // reports 2.
    const int mobuls = (std::abs(shift) + MOBUL - 1) / MOBUL;
    if (shift < 0)
        log_add_entry(mlog(), ngettext("You go backward in time by %d mobul.", "You go backward in time by %d mobuls.",
                                       mobuls), mobuls);
    else
        log_add_entry(mlog(), ngettext("You go forward in time by %d mobul.", "You go forward in time by %d mobuls.",
                                       mobuls), mobuls);
    // Effects are adjusted after the clock is set, since shift_effects compares start times with
    // the new game time.
    shift_effects(p, shift);
    return 1;
}
