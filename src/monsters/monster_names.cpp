// What the player sees of a monster: sight, names, the description, glyph and colour.
#include <set>
#include <string>

#include "core/assert.h"
#include "core/game.h"
#include "core/i18n.h"
#include "dungeon/fov.h"
#include "items/items.h"
#include "monsters/monster_move.h"
#include "monsters/monsters.h"
#include "player/player.h"

namespace {

// Caps a plural built from the "%ss" format at this many bytes; plurals taken from the kind's own
// plural_name are never cut.
constexpr std::size_t plural_max = 60;

// Stops on a null monster or a type past the kind table, before anything indexes monster_data or
// names it.
void assert_monster(const monster* m)
{
    morvu_assert(m != nullptr && m->type < MT_MAX);
}

// The translated kind or occupation, possibly a marked noun still to be declined.
const char* kind_noun(const monster* m)
{
    // A townsperson is named by the occupation its number picks. endow gives it a number from
    // rand_1n(40), but MA_SERVE sets number to 100 for any monster, and any number past the
    // occupation list ends on "peasant".
    if (m->type != MT_TOWN_PERSON)
        return _(monster_type_name(m->type));
    if (m->number < std::size(monster_town_occupations))
        return _(monster_town_occupations[m->number]);
    return _("peasant");
}

// With the game's fullvis flag set, the real kind shows even when monster_in_sight fails.
const char* visible_noun(const monster* m)
{
    assert_monster(m);
    if (!monster_in_sight(m) && !morvu->fullvis)
        return _("unseen monster");
    return kind_noun(m);
}

const char* injury_word(const monster* m)
{
    if (m->hp >= m->hp_max)
        return _("uninjured");
    // Percentage of hit points left, truncated. Example: 45 of 50 gives 90, "slightly injured"; 10
    // of 50 gives 20, which is not above 20, so "heavily injured"; zero or negative hp gives
    // "critically injured". Both monster_new and monster_deserialize keep hp_max at 1 or more.
    const int share = static_cast<int>(static_cast<double>(m->hp) / m->hp_max * 100);
    if (share > 80)
        return _("slightly injured");
    if (share > 20)
        return _("injured");
    if (share > 10)
        return _("heavily injured");
    return _("critically injured");
}

bool item_known(const item* it)
{
    // Without a player, every item is described as unknown.
    return morvu->p && player_item_known(morvu->p.get(), it);
}

// The descriptions of the monster's effects, each once, in list order.
std::string effect_words(const monster* m)
{
    std::string words;
    // Deduplicates by text, so two effects with the same description are listed once, in the order
    // of their first appearance.
    std::set<std::string> seen;
    for (std::uint32_t id : m->effects) {
        const effect* e = game_effect_get(morvu, id);
        const char* desc = e ? effect_get_desc(e) : nullptr;
        // Effects with no game record or no description add nothing.
        if (!desc || !seen.insert(desc).second)
            continue;
        if (!words.empty())
            words += ", ";
        words += desc;
    }
    return words;
}

// The item an undiscovered mimic poses as, or none.
const item* disguise_of(const monster* m)
{
    // Only while the mimic is still unknown and carries something; its first carried item is what
    // it shows. monster_unknown_set(false) ends the disguise.
    if (!m->unknown || !monster_type_flags(m->type, MIMIC) || inv_length(m->inv.get()) == 0)
        return nullptr;
    return inv_get(m->inv.get(), 0);
}

} // namespace

// Checks run in order: a player exists, is not blind and is on the same level; invisible kinds
// need infravision; then the player's field of view must cover the cell. No field of view means
// not in sight.
bool monster_in_sight(const monster* m)
{
    assert_monster(m);
    const player* p = morvu->p.get();
    if (!p || player_effect(p, ET_BLINDNESS) || m->pos.z != p->pos.z)
        return false;
    if (monster_type_flags(m->type, INVISIBLE) && !player_effect(p, ET_INFRAVISION))
        return false;
    return p->fv && fov_get(p->fv.get(), m->pos);
}

std::string monster_get_name(const monster* m)
{
    // The shown noun: "unseen monster" when monster_in_sight fails, unless fullvis is set.
    return noun_phrase(visible_noun(m), ART_NONE, GC_NOM, false, false);
}

std::string monster_get_name_art(const monster* m, article_t article, grammar_case gcase, bool capitalise)
{
    return noun_phrase(visible_noun(m), article, gcase, false, capitalise);
}

std::string monster_get_name_art_beside(const monster* m, article_t article, grammar_case gcase, bool capitalise)
{
    assert_monster(m);
    const player* p = morvu->p.get();
    // Unlike monster_in_sight there is no level or field-of-view test, so adjacency alone counts
    // as seeing it.
    const bool seen = p && !player_effect(p, ET_BLINDNESS)
                      && (!monster_type_flags(m->type, INVISIBLE) || player_effect(p, ET_INFRAVISION));
    const char* noun = seen || morvu->fullvis ? kind_noun(m) : _("unseen monster");
    return noun_phrase(noun, article, gcase, false, capitalise);
}

std::string monster_name(const monster* m)
{
    // Always the real kind, seen or not, and a townsperson by its kind rather than its occupation.
    return monster_name_art(m, ART_NONE, GC_NOM, false);
}

std::string monster_name_art(const monster* m, article_t article, grammar_case gcase, bool capitalise)
{
    assert_monster(m);
    return noun_phrase(_(monster_type_name(m->type)), article, gcase, false, capitalise);
}

std::string monster_type_name_art(monster_t type, article_t article, grammar_case gcase)
{
    morvu_assert(type < MT_MAX);
    return noun_phrase(_(monster_type_name(type)), article, gcase, false, false);
}

std::string monster_type_plural_name(monster_t type, unsigned count)
{
    morvu_assert(type < MT_MAX);
    // A count of 0 or 1 gives the singular.
    if (count < 2)
        return monster_type_name_art(type, ART_NONE, GC_NOM);
    if (const char* plural = monster_data[type].plural_name)
        return noun_phrase(_(plural), ART_NONE, GC_NOM, true, false);
    // Without a plural in the kind's data, the translated "%ss" format appends to the singular,
    // e.g. "orc" becomes "orcs" in English.
    std::string name = strf(_("%ss"), monster_type_name_art(type, ART_NONE, GC_NOM).c_str());
    if (name.size() > plural_max)
        name.resize(plural_max);
    return name;
}

std::string monster_desc(const monster* m)
{
    assert_monster(m);
    // An undiscovered mimic is described as the item it poses as, and nothing else.
    if (const item* it = disguise_of(m))
        return strf(_("You see %s there"), item_describe_art(it, item_known(it), true, ART_INDEF, GC_ACC).c_str());

    const char* injury = injury_word(m);
    // A townsperson with a hostile monster in view is fighting it; looking around updates its view.
    const monster* opponent
        = m->action == MA_CIVILIAN ? monster_nearest_hostile_to(const_cast<monster*>(m)) : nullptr;
    // An action at or past MA_MAX reads the MA_NONE entry. A null entry gives no behaviour word,
    // leaving the injury alone.
    const char* behaviour = monster_ai_desc[m->action < MA_MAX ? m->action : MA_NONE];
    behaviour = opponent ? _("fighting") : behaviour ? _(behaviour) : nullptr;
    // Example: "injured, fighting" for a hurt townsperson with a hostile in view.
    const std::string adjectives = behaviour ? strf(_("%s, %s"), injury, behaviour) : std::string(injury);
    std::string desc = noun_phrase_adj(visible_noun(m), adjectives.c_str(), ART_INDEF, GC_NOM, false, false);

    // Wizard mode appends pack membership and hit points, e.g. " (pack member) (12/20 hp)".
    if (morvu->wizard)
        desc += strf(" %s(%d/%d hp)", m->leader ? _("(pack member) ") : "", m->hp, m->hp_max);
    // A weapon id without an item record adds nothing.
    if (m->eq_weapon)
        if (const item* weapon = game_item_get(morvu, m->eq_weapon))
            desc += strf(_(", armed with %s"),
                         item_describe_art(weapon, item_known(weapon), true, ART_INDEF, GC_DAT).c_str());
    if (opponent)
        desc += strf(_(", attacking %s"), monster_get_name_art(opponent, ART_DEF, GC_DAT, false).c_str());
    const std::string effects = effect_words(m);
    if (!effects.empty())
        desc += strf(" (%s)", effects.c_str());
    return desc;
}

wchar_t monster_glyph(const monster* m)
{
    assert_monster(m);
    // The map shows an undiscovered mimic with its item's glyph; monster_color does the same for
    // the colour.
    if (const item* it = disguise_of(m))
        return item_glyph(it->type);
    return monster_type_glyph(m->type);
}

colour_t monster_color(const monster* m)
{
    assert_monster(m);
    if (const item* it = disguise_of(m))
        return item_colour(it);
    return monster_data[m->type].colour;
}
