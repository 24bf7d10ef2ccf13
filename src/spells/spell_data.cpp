// Spell names and descriptions, and the looks of spell books.
#include "spells/spell_data.h"

#include "core/assert.h"
#include "core/game.h"
#include "items/items.h"

const char* spell_name_by_id(spell_id id)
{
    // Rows of spells are indexed directly by id, so an id of SP_MAX or more would read past the
    // table.
    morvu_assert(id < SP_MAX);
    return item_ctx_gettext("spell", spells[id].name);
}

std::string spell_desc_by_id(spell_id id)
{
    morvu_assert(id < SP_MAX);
    // The description is translated without a context, while names use the "spell" context.
    std::string desc = _(spells[id].description);
    const char* acts = nullptr;
    switch (spells[id].type) {
    case SC_PLAYER: acts = _("affects the player"); break;
    case SC_POINT: acts = _("affects a single monster"); break;
    case SC_RAY: acts = _("emits a ray"); break;
    case SC_FLOOD: acts = _("creates an effect which fills an area"); break;
    case SC_BLAST: acts = _("creates an explosion"); break;
    default: break;
    }
    // SC_OTHER and any other type get no phrase, e.g. create monster ends as "...appropriate for
    // the location.", while fireball ends as "...what it hits (creates an explosion).".
    if (acts)
        desc += strf(" (%s)", acts);
    return desc + ".";
}

const char* spell_enchantment_name_raw(spell_id id)
{
    morvu_assert(id < SP_MAX);
    // These five get a short word; every other spell falls back to its full translated name, e.g.
    // "protection".
    switch (id) {
    case SP_BAL: return C_("spell", "fire");
    case SP_CLD: return C_("spell", "cold");
    case SP_HAS: return C_("spell", "speed");
    case SP_CKL: return C_("spell", "acid");
    case SP_WTW: return C_("spell", "wall-walking");
    default: return spell_name_by_id(id);
    }
}

spell_id spell_id_for_effect(effect_t type)
{
    // Many rows have ET_NONE, so without this check the search would return magic missile, the
    // first such row.
    if (type == ET_NONE)
        return SP_MAX;
    // A linear scan returns the first match and its stored id, not its row index.
    for (const spell_data& s : spells)
        if (s.effect == type)
            return s.id;
    return SP_MAX;
}

static const book_appearance& appearance(spell_id id)
{
    morvu_assert(id < SP_MAX);
    // The per-game mapping picks which look this spell's book has in this game.
    const int row = morvu->book_desc_mapping[id];
    morvu_assert(row >= 0 && row < static_cast<int>(std::size(book_obfuscation)));
    return book_obfuscation[row];
}

static spell_id book_spell(const item* book)
{
    // A book item stores its spell in its id field.
    morvu_assert(book != nullptr && book->type == IT_BOOK && book->id < SP_MAX);
    return static_cast<spell_id>(book->id);
}

const char* book_desc(spell_id id) { return item_ctx_gettext("book", appearance(id).desc); }
unsigned book_weight(const item* book) { return appearance(book_spell(book)).weight; }
colour_t book_colour(const item* book) { return appearance(book_spell(book)).colour; }
