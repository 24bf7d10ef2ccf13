// Item names: base names, noun phrases as the player knows them, and the details window.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "combat/effects.h"
#include "core/assert.h"
#include "core/game.h"
#include "core/grammar.h"
#include "core/utils.h"
#include "items/amulets.h"
#include "items/armour.h"
#include "items/container.h"
#include "items/gems.h"
#include "items/items.h"
#include "items/potions.h"
#include "items/rings.h"
#include "items/scrolls.h"
#include "items/weapons.h"
#include "player/player.h"
#include "spells/spell_data.h"

namespace {

// A table text, translated; the empty text stays empty (gettext would give the catalogue header).
const char* tr(const char* msgid)
{
    return *msgid ? _(msgid) : msgid;
}

// Appends printf-style output without a temporary string for short results.
__attribute__((format(printf, 2, 3))) void append_fmt(std::string& out, const char* fmt, ...)
{
    char buf[256];
    va_list args;
    va_start(args, fmt);
    va_list again;
    // The copy is needed because the first vsnprintf uses up args, and a longer result is
    // formatted a second time.
    va_copy(again, args);
    // vsnprintf returns the full length the output needs, not counting the terminator, even when
    // the buffer is too small.
    const int len = std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    // The text fits when it has at most 255 characters, leaving room for the terminator; a
    // negative length (an encoding error) or zero appends nothing.
    if (len > 0 && static_cast<std::size_t>(len) < sizeof buf) {
        out.append(buf, static_cast<std::size_t>(len));
    } else if (len > 0) {
        const std::size_t start = out.size();
        out.resize(start + static_cast<std::size_t>(len));
        // The string grows by exactly len characters, and the terminator goes into the slot
        // std::string keeps after its last character.
        std::vsnprintf(out.data() + start, static_cast<std::size_t>(len) + 1, fmt, again);
    }
    va_end(again);
}

} // namespace

const char* item_ctx_gettext(const char* context, const char* msgid)
{
    morvu_assert(context != nullptr && msgid != nullptr);
    // The empty text is returned as it is, as in tr.
    if (!*msgid)
        return msgid;
    // The catalogue key is the context, an EOT character and the text; the buffer is kept between calls.
    static std::string key;
    // The static key is never returned: a found translation points into the catalogue and a
    // missing one yields msgid, so the next call rewriting the key leaves earlier results valid.
    key.assign(context);
    key += '\004';
    key += msgid;
    const char* translated = dgettext(nullptr, key.c_str());
    // dgettext hands back its own argument when there is no translation, so comparing pointers
    // detects a miss.
    return translated == key.c_str() ? msgid : translated;
}

const char* item_name_sg(item_t t)
{
    return noun_phrase(tr(item_data[t].name_sg), ART_NONE, GC_NOM, false, false);
}

const char* item_name_pl(item_t t)
{
    return noun_phrase(tr(item_data[t].name_pl), ART_NONE, GC_NOM, true, false);
}

static const char* material_adjective(const item* it)
{
    // The material adjective stands for the unknown appearance of amulets and rings.
    return item_ctx_gettext("material adjective", item_materials[item_material(it)].adjective);
}

const char* item_desc_get(const item* it, bool known)
{
    morvu_assert(it != nullptr);
    switch (it->type) {
    case IT_AMULET: return known ? item_ctx_gettext("amulet", amulets[it->id].name) : material_adjective(it);
    case IT_AMMO: return tr(ammos[it->id].name);
    case IT_ARMOUR: {
        // A disguise of AT_MAX means the kind has none, so its own name shows even when unknown.
        const armour_t shown = known || armours[it->id].disguise == AT_MAX ? static_cast<armour_t>(it->id)
                                                                            : armours[it->id].disguise;
        return tr(armours[shown].name);
    }
    case IT_BOOK: {
        const auto spell = static_cast<spell_id>(it->id);
        return known ? spell_name_by_id(spell) : book_desc(spell);
    }
    case IT_CONTAINER: return tr(containers[it->id].name);
    case IT_GEM: return gem_name(it);
    case IT_POTION: return known ? item_ctx_gettext("potion", potions[it->id].name) : potion_desc(it->id);
    case IT_RING: return known ? item_ctx_gettext("ring", rings[it->id].name) : material_adjective(it);
    case IT_SCROLL: return known ? item_ctx_gettext("scroll", scrolls[it->id].name) : scroll_desc(it->id);
    case IT_WEAPON: return tr(weapons[it->id].name);
    // Gold and any other kind have no base text; base_phrase names gold itself.
    default: return "";
    }
}

void item_desc_append_of(std::string& desc, const char* tmpl, const char* raw_name)
{
    morvu_assert(tmpl != nullptr && raw_name != nullptr);
    // A translation of just "%s" takes the name as it stands; any other template is given the
    // name's genitive attribute form.
    if (std::strcmp(tmpl, "%s") == 0)
        desc += raw_name;
    else
        append_fmt(desc, tmpl, noun_genitive_attribute(raw_name));
}

namespace {

// The pieces of one description, kept between calls so that describing a
// pack allocates no more than the texts it returns.
struct description {
    // Status words joined by commas; a gem's carats are added to them later.
    std::string status;
    // The kind's phrase without article, count, bonus or status.
    std::string phrase;
    // The enchantment part, " of ...", which follows everything except the note.
    std::string suffix;
    // The finished text; item_describe_art returns a copy of it.
    std::string out;

    void add_status(const char* word)
    {
        // Two words read "blessed, burnt".
        if (!status.empty())
            status += ", ";
        status += word;
    }
};

void collect_status(description& d, const item* it)
{
    d.status.clear();
    // Gold and gems are never blessed or cursed; a container's curse is its trap.
    const bool blessing = item_data[it->type].blessable || it->type == IT_CONTAINER;
    // Nothing about blessing is shown until it is known.
    if (it->blessed_known && blessing) {
        if (it->blessed)
            d.add_status(C_("item status", "blessed"));
        else if (it->cursed)
            d.add_status(it->type == IT_CONTAINER ? C_("item status", "trapped") : C_("item status", "cursed"));
        else
            d.add_status(C_("item status", "uncursed"));
    }
    // Looked up only when shown: most items are not worn at all.
    if (it->burnt)
        d.add_status(it->burnt == 1 ? C_("item status", "burnt") : C_("item status", "very burnt"));
    // Level 1 reads plainly and any higher level adds "very", as for burning above: rusty 2 gives
    // "very rusty".
    if (it->corroded)
        d.add_status(it->corroded == 1 ? C_("item status", "corroded") : C_("item status", "very corroded"));
    if (it->rusty)
        d.add_status(it->rusty == 1 ? C_("item status", "rusty") : C_("item status", "very rusty"));
    // Charges with no spell as their source read as poison; charges from a spell give an
    // enchantment suffix instead.
    if (it->charges && it->charge_source == SP_MAX)
        d.add_status(C_("item status", "poisoned"));
}

void enchantment_suffix(description& d, spell_id spell)
{
    d.suffix.clear();
    // The leading space lets the suffix follow the phrase directly.
    append_fmt(d.suffix, _(" of %s"), noun_genitive_attribute(spell_enchantment_name_raw(spell)));
}

// The spell whose effect the armour carries, or SP_MAX.
spell_id armour_enchantment(const item* it)
{
    if (!it->effects || it->effects->empty())
        return SP_MAX;
    // Only the first effect names the enchantment; an effect identifier with no effect behind it
    // gives none.
    const effect* e = game_effect_get(morvu, it->effects->front());
    return e ? spell_id_for_effect(e->type) : SP_MAX;
}

// An amulet known by its own name: "the Eye of Vesk", not "an amulet of Eye of Vesk".
bool amulet_is_named(const item* it)
{
    return it->type == IT_AMULET && it->id == AM_VESK;
}

// The kind's phrase without article, count or status; true when the bonus belongs to it.
bool base_phrase(description& d, const item* it, bool known, bool plural)
{
    std::string& phrase = d.phrase;
    phrase.clear();
    // The base is looked up once; the kinds below differ in how they frame it and in whether the
    // bonus follows.
    const char* base = item_desc_get(it, known);
    switch (it->type) {
    case IT_AMULET:
        if (!known)
            append_fmt(phrase, _("%s amulet"), base);
        else if (amulet_is_named(it))
            phrase = base;
        else
            item_desc_append_of(phrase, amulets[it->id].typ == TALISMAN ? _("talisman of %s") : _("amulet of %s"),
                                base);
        return false;
    case IT_AMMO:
        phrase = base;
        // Only names without a grammar class take an English plural s; marked nouns are left to
        // the grammar.
        if (plural && !noun_has_class(base))
            phrase += 's';
        return it->bonus_known;
    case IT_ARMOUR:
        phrase = base;
        if (const spell_id spell = armour_enchantment(it); spell != SP_MAX)
            enchantment_suffix(d, spell);
        return it->bonus_known;
    case IT_BOOK:
        if (!known)
            append_fmt(phrase, plural ? _("%s books") : _("%s book"), base);
        else
            item_desc_append_of(phrase, plural ? _("books of %s") : _("book of %s"), base);
        return false;
    case IT_GEM: {
        const int size = gem_size(it);
        // collect_status has already run, so the carats follow any other status words.
        if (!d.status.empty())
            d.status += ", ";
        // A 1-carat gem reads "1 carat", and a 3-carat one "3 carats".
        append_fmt(d.status, ngettext("%d carat", "%d carats", static_cast<unsigned long>(size)), size);
        phrase = base;
        return false;
    }
    case IT_GOLD:
        // Gold goes by its count rather than by the plural flag.
        phrase = it->count < 2 ? _("gold piece") : _("gold pieces");
        return false;
    case IT_POTION:
        if (!known)
            append_fmt(phrase, plural ? _("%s potions") : _("%s potion"), base);
        else
            item_desc_append_of(phrase, plural ? _("potions of %s") : _("potion of %s"), base);
        return false;
    case IT_RING:
        if (!known)
            append_fmt(phrase, _("%s ring"), base);
        else
            item_desc_append_of(phrase, _("ring of %s"), base);
        return it->bonus_known;
    case IT_SCROLL:
        // An unknown scroll with an empty label is simply unlabelled.
        if (known)
            item_desc_append_of(phrase, plural ? _("scrolls of %s") : _("scroll of %s"), base);
        else if (*base)
            append_fmt(phrase, plural ? _("scrolls labelled %s") : _("scroll labelled %s"), base);
        else
            phrase = plural ? _("unlabelled scrolls") : _("unlabelled scroll");
        return false;
    case IT_WEAPON:
        phrase = base;
        return it->bonus_known;
    default:
        phrase = base;
        return false;
    }
}

// A unique weapon is a name: no count, its own article, bonus and status in parentheses.
void unique_weapon(description& d, const item* it, article_t article, grammar_case gcase)
{
    // Possessive and no-article requests are kept. Any other request becomes definite or none by
    // the weapon's own flag, so an indefinite request may yield a definite name.
    if (article != ART_POSS && article != ART_NONE)
        article = weapons[it->id].article ? ART_DEF : ART_NONE;
    // The name is always singular, whatever the count.
    d.out = noun_phrase(d.phrase.c_str(), article, gcase, false, false);
    const bool bonus = it->bonus_known;
    const bool status = !d.status.empty();
    // With bonus 2 and a status, the text ends with " (+2, ", the status text and ")".
    if (bonus && status)
        append_fmt(d.out, " (%+d, %s)", it->bonus, adjective_positive(d.status.c_str()));
    else if (bonus)
        append_fmt(d.out, " (%+d)", it->bonus);
    else if (status)
        append_fmt(d.out, " (%s)", adjective_positive(d.status.c_str()));
}

// English: status words before the name, the bonus after it, then count or article in front.
void english_phrase(description& d, const item* it, bool plural, bool bonus, article_t article)
{
    std::string& out = d.out;
    out.clear();
    // Status words come first and the signed bonus last, so whatever goes in front below precedes
    // both.
    if (!d.status.empty()) {
        out += adjective_positive(d.status.c_str());
        out += ' ';
    }
    out += d.phrase;
    // %+d always prints a sign: 0 gives "+0" and -1 gives "-1".
    if (bonus)
        append_fmt(out, " %+d", it->bonus);

    const char* front = nullptr;
    // The count text lives here because front points into it until it is inserted.
    std::string count;
    // Possessive wins over everything. Otherwise a plural gets its count, definite gives "the",
    // and indefinite gives "a" or "an" chosen from the whole built text, so a leading status word
    // decides. Any other article puts nothing in front.
    if (article == ART_POSS)
        front = _("your");
    else if (plural)
        front = (count = int2str(static_cast<int>(it->count))).c_str();
    else if (article == ART_DEF)
        front = _("the");
    else if (article == ART_INDEF)
        front = std::string_view(english_indefinite_article(out)) == "an" ? C_("indefinite article", "an")
                                                                           : C_("indefinite article", "a");
    if (front) {
        // The space goes in first so that front ends up before it: "the" and "ring" make "the
        // ring".
        out.insert(0, 1, ' ');
        out.insert(0, front);
    }
}

// Translations: the grammar declines the marked noun with its status words.
void declined_phrase(description& d, const item* it, bool plural, bool bonus, article_t article, grammar_case gcase)
{
    const char* adjectives = d.status.empty() ? nullptr : d.status.c_str();
    d.out.clear();
    // A plural count is written as digits in front and the article is dropped; a possessive plural
    // gets no count.
    if (plural && article != ART_POSS) {
        d.out = int2str(static_cast<int>(it->count));
        d.out += ' ';
        article = ART_NONE;
    }
    // The status words go to the grammar as adjectives, so they are declined with the noun.
    d.out += noun_phrase_adj(d.phrase.c_str(), adjectives, article, gcase, plural, false);
    if (bonus)
        append_fmt(d.out, " %+d", it->bonus);
}

void blind_phrase(description& d, const item* it, article_t article, grammar_case gcase)
{
    const item_type_data& data = item_data[it->type];
    // A blind player sees only the item type's name: no status, bonus, suffix or note.
    if (article == ART_POSS) {
        const bool plural = it->count > 1;
        d.out = noun_phrase(tr(plural ? data.name_pl : data.name_sg), ART_POSS, gcase, plural, false);
    } else if (it->count == 1) {
        // A single item gets the indefinite article whatever was asked, unless a possessive was
        // asked.
        d.out = noun_phrase(tr(data.name_sg), ART_INDEF, gcase, false, false);
    } else {
        d.out.clear();
        // Several items read "some" followed by the plural type name.
        append_fmt(d.out, _("some %s"), noun_phrase(tr(data.name_pl), ART_NONE, gcase, true, false));
    }
}

void append_note(std::string& out, const item* it)
{
    if (!it->notes)
        return;
    // A short note is shown itself; it is text, never a format.
    out += " (";
    // A note shorter than 6 bytes is shown; a longer one becomes "noted" (the details window shows
    // it in full).
    out += it->notes->size() < 6 ? it->notes->c_str() : _("noted");
    out += ')';
}

} // namespace

std::string item_describe_art(const item* it, bool known, bool singular, article_t article, grammar_case gcase)
{
    morvu_assert(it != nullptr && it->type > IT_NONE && it->type < IT_MAX);
    // Reusing one static description keeps the strings' capacity between calls; each call returns
    // a copy of its text.
    static description d;

    // Without a game or a player, blindness is not checked and the full description is built.
    const player* p = morvu ? morvu->p.get() : nullptr;
    if (p && player_effect(p, ET_BLINDNESS)) {
        blind_phrase(d, it, article, gcase);
        return d.out;
    }

    collect_status(d, it);
    // The suffix is reset here. A charge suffix set next is replaced by an armour's own
    // enchantment, because base_phrase runs afterwards and enchantment_suffix clears the suffix
    // first.
    d.suffix.clear();
    if (it->charges && it->charge_source < SP_MAX)
        enchantment_suffix(d, static_cast<spell_id>(it->charge_source));

    // singular forces the singular even for a stack.
    const bool plural = !singular && it->count > 1;
    const bool bonus = base_phrase(d, it, known, plural);
    // A known named amulet reads with "the" where "a" was asked.
    if (known && amulet_is_named(it) && article == ART_INDEF)
        article = ART_DEF;
    if (it->type == IT_WEAPON && weapons[it->id].unique)
        unique_weapon(d, it, article, gcase);
    else if (noun_has_class(d.phrase.c_str()))
        declined_phrase(d, it, plural, bonus, article, gcase);
    else
        english_phrase(d, it, plural, bonus, article);

    // The suffix and then the note come last: the phrase, " of ...", then " (noted)".
    d.out += d.suffix;
    append_note(d.out, it);
    return d.out;
}

std::string item_describe_gc(const item* it, bool known, bool singular, bool definite, grammar_case gcase)
{
    // definite picks the definite article; otherwise the indefinite one is used.
    return item_describe_art(it, known, singular, definite ? ART_DEF : ART_INDEF, gcase);
}

namespace {

void damage_lines(std::string& out, bool effective, int damage, int accuracy, int base_damage, int base_accuracy)
{
    // Effective figures include the bonus and show only once the bonus is known; otherwise the
    // kind's base figures show.
    if (effective)
        out += strf(_("Damage:   +%d\nAccuracy: +%d\n"), damage, accuracy);
    else
        out += strf(_("Base damage: +%d\nBase accuracy: +%d\n"), base_damage, base_accuracy);
}

std::string weapon_attributes(const weapon_data& w)
{
    std::string words;
    const auto add = [&words](const char* word) {
        if (!words.empty())
            words += ", ";
        words += word;
    };
    if (w.twohanded)
        add(_("two-handed"));
    if (w.wc == WC_RANGED)
        add(_("ranged"));
    if (w.unique)
        add(_("unique"));
    // The first letter is capitalised, as in "Two-handed, ranged", before " weapon" is added.
    return words.empty() ? words : str_capitalize_first(words);
}

} // namespace

std::string item_detailed_description(const item* it, bool known, bool shop)
{
    morvu_assert(it != nullptr);
    std::string out;
    switch (it->type) {
    case IT_AMMO: {
        const ammo_data& a = ammos[it->id];
        // The ammunition class is named in the plural.
        out += strf(_("Ammunition for %s\n"), noun_plural(_(ammo_class_name[a.ac])));
        damage_lines(out, it->bonus_known, ammo_damage(it), ammo_accuracy(it), a.damage, a.accuracy);
        break;
    }
    case IT_ARMOUR:
        if (it->bonus_known)
            out += strf(_("Armour class: %d\n"), armour_ac(it));
        else
            out += strf(_("Base AC: %d\n"), armours[it->id].ac);
        break;
    case IT_BOOK:
        // An unknown book shows nothing beyond notes, weight and material.
        if (known) {
            const auto spell = static_cast<spell_id>(it->id);
            out += strf(_("%s\nSpell level: %d\n"), spell_desc_by_id(spell).c_str(), static_cast<int>(spells[spell].level));
        }
        break;
    case IT_WEAPON: {
        const weapon_data& w = weapons[it->id];
        if (const std::string attributes = weapon_attributes(w); !attributes.empty())
            out += strf(_("%s weapon\n"), attributes.c_str());
        damage_lines(out, it->bonus_known, weapon_damage(it), weapon_acc(it), w.damage, w.accuracy);
        break;
    }
    default:
        break;
    }
    if (it->notes)
        out += strf(_("Notes: %s\n"), it->notes->c_str());
    // Grams become kilograms with two decimals: 13500 grams show as 13.50 kg.
    out += strf(_("Weight:   %.2f kg\n"), item_weight(it) / 1000.0);
    out += strf(_("Material: %s"), item_ctx_gettext("material", item_materials[item_material(it)].name));
    // For stacks of two or more, the price item_price gives is followed by "each".
    if (shop)
        out += strf(it->count < 2 ? _("\nPrice:    %d gold") : _("\nPrice:    %d gold each"), item_price(it));
    return out;
}
