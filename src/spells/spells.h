// Spells and spell books.
#pragma once

#include <cstdint>

#include "combat/combat.h"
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
struct player;

// Reading a spell book: whether its kind became known and whether it was used up.
item_usage_result book_read(player* p, item* book);

// Special spell actions, also run by scrolls without a spell record (s may be none);
// true when the spell was carried out.
bool spell_create_monster(spell* s, player* p);
bool spell_vaporize_rock(spell* s, player* p);

// The cast commands; both return the turns taken.
// The cast command: no known spells, confusion and the choice of a spell.
int spell_cast_new(player* p);
int spell_cast_previous(player* p);
