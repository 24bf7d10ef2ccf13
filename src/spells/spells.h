// Spells and spell books.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "combat/combat.h"
#include "core/ask.h"
#include "core/enumeration.h"
#include "core/position.h"
#include "core/colours.h"

#define SPELL_ID_LIST(X) \
    X(SP_PRO) X(SP_MLE) X(SP_DEX) X(SP_SLE) X(SP_CHM) X(SP_SSP) X(SP_STR) X(SP_CPO) \
    X(SP_HEL) X(SP_CBL) X(SP_CRE) X(SP_PHA) X(SP_INV) X(SP_BAL) X(SP_CLD) X(SP_PLY) \
    X(SP_CAN) X(SP_HAS) X(SP_CKL) X(SP_VPR) X(SP_DRY) X(SP_LIT) X(SP_DRL) X(SP_GLO) \
    X(SP_FLO) X(SP_FGR) X(SP_SCA) X(SP_HLD) X(SP_STP) X(SP_TEL) X(SP_MFI) X(SP_MKW) \
    X(SP_SPH) X(SP_SUM) X(SP_WTW) X(SP_ALT) X(SP_PMC)

enum spell_id : std::uint8_t { SPELL_ID_LIST(MORVU_ENUM_VALUE) SP_MAX };

MORVU_ENUM_CONVERTERS(spell_id, SPELL_ID_LIST, SP_MAX)

// What a spell acts on; SC_MAX stands for any type in filters.
enum spell_t : std::uint8_t { SC_PLAYER, SC_POINT, SC_RAY, SC_FLOOD, SC_BLAST, SC_OTHER, SC_MAX };

// A spell the player knows.
struct spell {
    spell_id id;
    // 1 when learnt, one more for every further book of it read.
    std::uint32_t knowledge;
    // Successful casts.
    std::uint32_t used;
};

// Called for every cell of an explosion; true when something was hit there.
using area_hit_sth = bool (*)(position pos, const damage_originator& damo, void* data1, void* data2);

// Shows and applies an explosion over the flooded circle around center.
bool area_blast(position center, int radius, const damage_originator& damo, area_hit_sth pos_hitfun, void* data1,
                void* data2, wchar_t glyph, colour_t fg);

struct item;
struct item_usage_result;
struct monster;
struct player;

spell spell_new(spell_id id);
// The knowledge of the spell, 0 when it is not known.
unsigned spell_known(const player* p, spell_id id);
// The record of a known spell, or none.
spell* spell_get(player* p, spell_id id);
// The new knowledge of the spell, or 0 when it cannot be learnt yet.
unsigned spell_learn(player* p, spell_id id);
// Forgets a known spell, and the repeat command forgets it too.
void spell_forget(player* p, spell_id id);
// By the spells' codes.
bool spell_sort(const spell& a, const spell& b);
// The known spells of type (any for SC_MAX) that pass filter, sorted by code.
std::vector<spell*> spells_offered(player* p, spell_t type, spell_filter filter);

// What decides whether a cast works: 0 when the spell is beyond the caster.
int spell_success_value(const player* p, const spell* s);
// Casts a known spell; the turns used.
int spell_cast(player* p, spell* s);

// The generic ways spells act; true when the spell was carried out.
bool spell_type_player(spell* s, player* p);
bool spell_type_point(spell* s, player* p);
bool spell_type_ray(spell* s, player* p);
bool spell_type_flood(spell* s, player* p);
bool spell_type_blast(spell* s, player* p);
// What a ray or an explosion does at one cell; true when a ray stops there.
// data1 is the spell, data2 the damage.
bool spell_area_pos_hit(position pos, const damage_originator& damo, void* data1, void* data2);

// The messages about a monster hit by a spell.
void spell_print_success_message(const spell* s, const monster* m);
void spell_print_failure_message(const spell* s, const monster* m);

// Reading a spell book: whether its kind became known and whether it was used up.
item_usage_result book_read(player* p, item* book);

// The single-monster spells with a rule of their own; m is the target.
bool spell_charm_monster(spell* s, player* p, monster* m);
bool spell_polymorph(spell* s, player* p, monster* m);
bool spell_dehydrate(spell* s, player* p, monster* m);
bool spell_finger_of_death(spell* s, player* p, monster* m);
bool spell_teleport_away(spell* s, player* p, monster* m);
// Dries the water at pos; true when the cell changed.
bool try_drying_ground(position pos);

// Special spell actions, also run by scrolls without a spell record (s may be none,
// which counts as knowledge 1); true when the spell was carried out.
bool spell_cure_poison(spell* s, player* p);
bool spell_cure_blindness(spell* s, player* p);
bool spell_create_monster(spell* s, player* p);
bool spell_phantasmal_forces(spell* s, player* p);
bool spell_vaporize_rock(spell* s, player* p);
bool spell_drain_life(spell* s, player* p);
bool spell_scare_monsters(spell* s, player* p);
bool spell_make_wall(spell* s, player* p);
bool spell_create_sphere(spell* s, player* p);
bool spell_summon_demon(spell* s, player* p);
bool spell_alter_reality(spell* s, player* p);
bool spell_permanence(spell* s, player* p);

// The cast command: no known spells, confusion and the choice of a spell; the
// turns taken. type limits the offered spells (SC_MAX: any), filter further.
int spell_cast_new(player* p, spell_t type = SC_MAX, spell_filter filter = nullptr);
// Casts the last chosen spell again, or chooses one when there is none.
int spell_cast_previous(player* p);

// The savegame objects of the known spells; reading fails on malformed data or a spell known twice.
nlohmann::ordered_json spell_serialize(const spell& s);
std::optional<spell> spell_deserialize(const nlohmann::ordered_json& json);
nlohmann::ordered_json spells_serialize(const std::vector<spell>& list);
bool spells_deserialize(const nlohmann::ordered_json& json, std::vector<spell>& list);
