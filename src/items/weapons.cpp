// Weapons and ammunition: derived values, swapping, the status text, charges and instant kills.
#include "items/weapons.h"

#include <algorithm>

#include "core/game.h"
#include "core/grammar.h"
#include "core/random.h"
#include "core/utils.h"
#include "items/inventory.h"
#include "items/items.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "spells/spell_data.h"

// Adds the item's condition bonus to the base accuracy from the weapons table, indexed by the
// item's id, so an improved weapon hits more often. The result has no lower limit, so a negative
// bonus can make it negative.
int weapon_acc(const item* weapon)
{
    return weapons[weapon->id].accuracy + item_condition_bonus(weapon);
}

// Clamped at 1 so that a blow with a weapon always does some damage. For example, a dagger (base
// 3) with a condition bonus of -5 gives max(1, -2) = 1. Ammunition is clamped at 0 instead.
int weapon_damage(const item* weapon)
{
    return std::max(1, weapons[weapon->id].damage + item_condition_bonus(weapon));
}

bool weapon_is_ranged(const item* weapon)
{
    return weapons[weapon->id].wc == WC_RANGED;
}

int ammo_accuracy(const item* ammo)
{
    return ammos[ammo->id].accuracy + item_condition_bonus(ammo);
}

int ammo_damage(const item* ammo)
{
    return std::max(0, ammos[ammo->id].damage + item_condition_bonus(ammo));
}

// A charge_source at or beyond SP_MAX stands for a poison charge rather than a spell. Otherwise
// the spell's damage is (roll + 2) × spell level + the player's intelligence. For example, a
// level-2 spell with a roll of 1 and intelligence 10 gives 3 × 2 + 10 = 16. A weapon without
// charges, or a missing monster, returns m unchanged and uses nothing up.
monster* weapon_apply_charge(player* p, item* weapon, monster* m)
{
    if (!weapon || weapon->charges == 0 || !m)
        return m;

    if (weapon->charge_source >= SP_MAX) {
        monster_effect_add(m, effect_new(ET_POISON));
    } else {
        const spell_data& sp = spells[weapon->charge_source];
        const int amount = (rand_1n(4) + 2) * static_cast<int>(sp.level) + player_get_int(p);
        if (monster_in_sight(m))
            log_add_entry(morvu->log.get(), _("The magic of %s strikes %s!"),
                          noun_genitive_attribute(spell_name_by_id(static_cast<spell_id>(weapon->charge_source))),
                          monster_get_name_art(m, ART_DEF, GC_ACC, false).c_str());
        // monster_damage_take's result replaces m, so a caller that gets the return value never
        // keeps a pointer to a monster that has just died.
        m = monster_damage_take(m, damage_new(sp.damage_type, ATT_MAGIC, amount, DAMO_PLAYER, p));
    }

    weapon->charges--;
    if (weapon->charges == 0)
        log_add_entry(morvu->log.get(), _("The magic of %s is spent."),
                      item_describe_gc(weapon, player_item_known(p, weapon), true, true, GC_GEN).c_str());
    return m;
}

void weapon_swap(player* p)
{
    message_log* log = morvu->log.get();
    if (!p->eq_weapon && !p->eq_sweapon) {
        log_add_entry(log, "%s", _("You have no weapon ready."));
        return;
    }
    // A cursed primary weapon cannot be put away, so the swap stops before any turn is spent.
    if (const item* primary = p->eq_weapon ? game_item_get(morvu, p->eq_weapon) : nullptr; primary && primary->cursed) {
        log_add_entry(log, _("You can't put %s away, it is weld into your hand!"),
                      item_describe_gc(primary, player_item_known(p, primary), true, true, GC_ACC).c_str());
        return;
    }
    const item* secondary = p->eq_sweapon ? game_item_get(morvu, p->eq_sweapon) : nullptr;
    // A two-handed secondary weapon would need the shield hand, so it cannot be readied while a
    // shield is worn.
    if (secondary && weapons[secondary->id].twohanded && p->eq_shield) {
        const item* shield = game_item_get(morvu, p->eq_shield);
        log_add_entry(log, _("You can't ready %s while holding the %s!"),
                      item_describe_gc(secondary, player_item_known(p, secondary), true, true, GC_ACC).c_str(),
                      item_desc_get(shield, player_item_known(p, shield)));
        return;
    }

    // The swap costs two turns. If player_make_move reports failure, nothing is swapped.
    if (!player_make_move(p, 2, true, "%s", _("swapping your weapons")))
        return;
    // The slots are read again: the wait may have cost the player a weapon.
    std::swap(p->eq_weapon, p->eq_sweapon);
    // Only the wielded weapon lends its effects.
    if (const item* put_away = p->eq_sweapon ? game_item_get(morvu, p->eq_sweapon) : nullptr)
        player_effects_del(p, put_away->effects.get());
    if (const item* wielded = p->eq_weapon ? game_item_get(morvu, p->eq_weapon) : nullptr)
        player_effects_add(p, wielded->effects.get());
    // A zero oid means an empty slot, which is shown as "none".
    auto name = [p](std::uint32_t oid) {
        const item* it = oid ? game_item_get(morvu, oid) : nullptr;
        return it ? item_describe_gc(it, player_item_known(p, it), true, false, GC_ACC) : std::string(_("none"));
    };
    log_add_entry(log, _("You have swapped your weapons: Primary weapon: %s, secondary weapon, not wielded: %s."),
                  name(p->eq_weapon).c_str(), name(p->eq_sweapon).c_str());
}

namespace {

// The first count characters of a UTF-8 text.
std::string utf8_head(const std::string& text, std::size_t count)
{
    // Each character takes one lead byte plus any following continuation bytes (10xxxxxx). For
    // example, "é" advances the count by two bytes, so a cut never splits a character.
    std::size_t bytes = 0;
    for (std::size_t chars = 0; bytes < text.size() && chars < count; chars++) {
        bytes++;
        while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
            bytes++;
    }
    return text.substr(0, bytes);
}

} // namespace

std::string weapon_shortdesc(const item* weapon, unsigned available_space)
{
    if (available_space == 0)
        return {};

    // With a known bonus the text starts with a signed number, such as "+2 ".
    std::string desc;
    if (weapon->bonus_known)
        desc = strf("%+d ", weapon->bonus);

    const bool blessing_shown = weapon->blessed_known && (weapon->blessed || weapon->cursed);
    const bool status = weapon->burnt || weapon->corroded || weapon->rusty || blessing_shown;
    const weapon_data& kind = weapons[weapon->id];
    // When a status will follow, the shorter name is used to leave room for it, for example "orc
    // dagger" instead of "orcish dagger".
    desc += noun_phrase(_(status ? kind.short_name : kind.name), ART_NONE, GC_NOM, false, false);

    // The parenthesised list is only added when at least five characters remain after the name.
    if (status && utf8_length(desc) + 4 < available_space) {
        text words;
        const struct {
            unsigned level;
            unsigned required;
            const char* word;
        } wear[] = {
            {weapon->burnt, 2, N_("v. burnt")}, {weapon->corroded, 2, N_("v. corroded")}, {weapon->rusty, 2, N_("v. rusty")},
            {weapon->burnt, 1, N_("burnt")},    {weapon->corroded, 1, N_("corroded")},    {weapon->rusty, 1, N_("rusty")},
        };
        // Each wear kind matches at most one row, because its level equals exactly one required
        // value. Burnt 2, rusty 1 and a known curse give "(v. burnt, rusty, cursed)".
        for (const auto& w : wear)
            if (w.level == w.required)
                words.emplace_back(_(w.word));
        if (blessing_shown)
            words.emplace_back(weapon->blessed ? _("blessed") : _("cursed"));
        std::string joined;
        for (const std::string& word : words)
            joined += (joined.empty() ? "" : ", ") + word;
        desc += " (" + joined + ")";
    }

    // The last character of the cut text is replaced by '.', so the result is exactly
    // available_space characters long. For example, "+0 dagger" in a space of 5 becomes "+0 da",
    // then "+0 d.". A cut that ends on a space is kept as it is.
    if (utf8_length(desc) > available_space) {
        desc = utf8_head(desc, available_space);
        if (desc.back() != ' ') {
            // Drop the whole last character, however many bytes it takes.
            std::size_t last = desc.size() - 1;
            while (last > 0 && (static_cast<unsigned char>(desc[last]) & 0xC0) == 0x80)
                last--;
            desc.resize(last);
            desc += '.';
        }
    }
    return desc;
}

// The lance kills any kind outright except demons, and Slayer kills only demons. The Vorpal blade
// has a 5% chance against kinds that have a head and are not flagged NOBEHEAD.
int weapon_instakill_chance(weapon_t wt, monster_t mt)
{
    switch (wt) {
    case WT_LANCEOFDEATH: return monster_type_flags(mt, DEMON) ? 0 : 100;
    case WT_VORPALBLADE: return monster_type_flags(mt, HEAD) && !monster_type_flags(mt, NOBEHEAD) ? 5 : 0;
    case WT_SLAYER: return monster_type_flags(mt, DEMON) ? 100 : 0;
    default: return 0;
    }
}
