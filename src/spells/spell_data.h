// The spell catalogue and the looks of spell books.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>

#include "combat/combat.h"
#include "combat/effects.h"
#include "core/colours.h"
#include "core/grammar.h"
#include "core/i18n.h"
#include "spells/spells.h"

// One row per spell. The lookups index spells[id] directly, so rows must stay in spell_id order;
// the static_assert after the table checks only that the count equals SP_MAX, not the order.
struct spell_data {
    // Must equal the row's index, since the table is indexed by id and spell_id_for_effect returns
    // this field. The three-letter code need not match the enum's suffix: the permanence row has
    // id SP_PMC but code "per".
    spell_id id;
    // A short lowercase code, unique across the rows shown, and kept untranslated, unlike the
    // other text fields, which are marked with N_.
    const char* code;
    // Marked N_ only, so it is stored untranslated and spell_name_by_id translates it at lookup
    // with the "spell" context. An enchantment name may replace it for five spells in
    // spell_enchantment_name_raw.
    const char* name;
    // Picks the phrase that spell_desc_by_id appends in brackets: SC_PLAYER, SC_POINT, SC_RAY,
    // SC_FLOOD and SC_BLAST each have one, while SC_OTHER rows such as make wall or summon demon
    // get none.
    spell_t type;
    // DAM_NONE where the row names no damage kind; damaging rows name one, e.g. fireball DAM_FIRE,
    // flood DAM_WATER, magic missile DAM_MAGICAL.
    damage_t damage_type;
    // ET_NONE where the spell has no matching effect. Every other effect value appears in exactly
    // one row, e.g. ET_SPEED only for haste self, so the first-match search in spell_id_for_effect
    // finds the one spell for that effect.
    effect_t effect;
    // Stored without a final full stop, because spell_desc_by_id adds the bracketed phrase and
    // then the "." itself. A new description ending in a stop would end up with two.
    const char* description;
    // About the affected monster, "%s" standing for its name.
    const char* msg_success;
    // A format string with one "%s" for the monster's name, like msg_success, or nullptr when the
    // spell has no failure message. Rows such as fireball and killing cloud have a success message
    // but nullptr here, and player-only spells have nullptr in both.
    const char* msg_fail;
    // In the rows shown, every SC_RAY and SC_BLAST spell has a colour (magic missile CRYSTAL_BLUE,
    // sonic spear CONIFER, lightning MOON_GLOW, fireball LUMINOUS_ORANGE, cone of cold
    // ALABASTER_GREEN) and every other row, floods included, is COLOURLESS.
    colour_t fg;
    // The mana a cast costs and its difficulty.
    unsigned level;
    // Gold for the book.
    unsigned price;
    // The book is sold in the store.
    bool obtainable;
    // The grammar case the monster's name takes in msg_success, since the "%s" may sit in
    // different roles. E.g. magic missile uses GC_ACC for "The missile hits %s." and finger of
    // death GC_GEN for "The heart of %s stopped."; rows without a message keep GC_NOM.
    grammar_case msg_succ_case;
    // The case for the name in msg_fail, chosen apart from the success case because the two
    // sentences can differ, e.g. magic missile takes GC_ACC on success but GC_DAT for "The missile
    // bounces off %s.".
    grammar_case msg_fail_case;
};

// Names are translated with the context "spell"; descriptions and messages plainly.
// clang-format off
inline constexpr spell_data spells[] = {
    /* id      code   name                          type        damage_type      effect               description                                                                      msg_success                                     msg_fail                                                  fg                lvl  price  obt  succ_case  fail_case */
    { SP_PRO, "pro", N_("protection"),             SC_PLAYER,  DAM_NONE,        ET_PROTECTION,       N_("Generates a protection field"),                                              nullptr,                                        nullptr,                                                  COLOURLESS,       1,   260,   1,   GC_NOM,    GC_NOM },
    { SP_MLE, "mle", N_("magic missile"),          SC_RAY,     DAM_MAGICAL,     ET_NONE,             N_("Creates and hurls a missile of magical energy"),                             N_("The missile hits %s."),                     N_("The missile bounces off %s."),                        CRYSTAL_BLUE,     1,   320,   1,   GC_ACC,    GC_DAT },
    { SP_DEX, "dex", N_("dexterity"),              SC_PLAYER,  DAM_NONE,        ET_INC_DEX,          N_("Improves the caster's dexterity"),                                           nullptr,                                        nullptr,                                                  COLOURLESS,       1,   260,   0,   GC_NOM,    GC_NOM },
    { SP_SLE, "sle", N_("sleep"),                  SC_POINT,   DAM_NONE,        ET_SLEEP,            N_("Causes some monsters to go to sleep"),                                       nullptr,                                        N_("%s doesn't sleep."),                                  COLOURLESS,       1,   260,   1,   GC_NOM,    GC_NOM },
    { SP_CHM, "chm", N_("charm monster"),          SC_POINT,   DAM_NONE,        ET_CHARM_MONSTER,    N_("Some monsters may be awed at your magnificence"),                            nullptr,                                        N_("%s isn't impressed."),                                COLOURLESS,       1,   260,   0,   GC_NOM,    GC_NOM },
    { SP_SSP, "ssp", N_("sonic spear"),            SC_RAY,     DAM_PHYSICAL,    ET_NONE,             N_("Causes your hands to emit a screeching sound toward what they point"),       N_("The sound damages %s."),                    N_("%s can't hear the noise."),                           CONIFER,          2,   480,   0,   GC_ACC,    GC_NOM },
    { SP_STR, "str", N_("strength"),               SC_PLAYER,  DAM_NONE,        ET_INC_STR,          N_("Increase the caster's strength for a short term"),                           nullptr,                                        nullptr,                                                  COLOURLESS,       2,   460,   0,   GC_NOM,    GC_NOM },
    { SP_CPO, "cpo", N_("cure poison"),            SC_PLAYER,  DAM_NONE,        ET_NONE,             N_("The caster is cured from poison"),                                           nullptr,                                        nullptr,                                                  COLOURLESS,       2,   460,   1,   GC_NOM,    GC_NOM },
    { SP_HEL, "hel", N_("healing"),                SC_PLAYER,  DAM_NONE,        ET_INC_HP,           N_("Restores some HP to the caster"),                                            nullptr,                                        nullptr,                                                  COLOURLESS,       2,   500,   1,   GC_NOM,    GC_NOM },
    { SP_CBL, "cbl", N_("cure blindness"),         SC_PLAYER,  DAM_NONE,        ET_NONE,             N_("Restores sight to one so unfortunate as to be blinded"),                     nullptr,                                        nullptr,                                                  COLOURLESS,       2,   400,   1,   GC_NOM,    GC_NOM },
    { SP_CRE, "cre", N_("create monster"),         SC_OTHER,   DAM_NONE,        ET_NONE,             N_("Creates a monster near the caster appropriate for the location"),            nullptr,                                        nullptr,                                                  COLOURLESS,       2,   400,   0,   GC_NOM,    GC_NOM },
    { SP_PHA, "pha", N_("phantasmal forces"),      SC_OTHER,   DAM_NONE,        ET_NONE,             N_("Creates illusions, and if believed, the monster flees"),                     N_("%s believed!"),                             N_("%s didn't believe the illusions!"),                   COLOURLESS,       2,   600,   0,   GC_NOM,    GC_NOM },
    { SP_INV, "inv", N_("invisibility"),           SC_PLAYER,  DAM_NONE,        ET_INVISIBILITY,     N_("The caster becomes invisible"),                                              nullptr,                                        nullptr,                                                  COLOURLESS,       2,   600,   0,   GC_NOM,    GC_NOM },
    { SP_BAL, "bal", N_("fireball"),               SC_BLAST,   DAM_FIRE,        ET_NONE,             N_("Makes a ball of fire that burns on what it hits"),                           N_("The fireball hits %s."),                    nullptr,                                                  LUMINOUS_ORANGE,  3,   1200,  0,   GC_ACC,    GC_NOM },
    { SP_CLD, "cld", N_("cone of cold"),           SC_BLAST,   DAM_COLD,        ET_NONE,             N_("Sends forth a cone of cold which freezes what it touches"),                  N_("The cone of cold strikes %s."),             nullptr,                                                  ALABASTER_GREEN,  3,   1200,  0,   GC_ACC,    GC_NOM },
    { SP_PLY, "ply", N_("polymorph"),              SC_POINT,   DAM_NONE,        ET_NONE,             N_("You can find out what this does for yourself"),                              nullptr,                                        N_("%s resists."),                                        COLOURLESS,       3,   950,   0,   GC_NOM,    GC_NOM },
    { SP_CAN, "can", N_("cancellation"),           SC_PLAYER,  DAM_NONE,        ET_CANCELLATION,     N_("Protects the caster against spheres of annihilation"),                       nullptr,                                        nullptr,                                                  COLOURLESS,       3,   950,   0,   GC_NOM,    GC_NOM },
    { SP_HAS, "has", N_("haste self"),             SC_PLAYER,  DAM_NONE,        ET_SPEED,            N_("Speeds up the caster's movements"),                                          nullptr,                                        nullptr,                                                  COLOURLESS,       3,   950,   0,   GC_NOM,    GC_NOM },
    { SP_CKL, "ckl", N_("killing cloud"),          SC_FLOOD,   DAM_ACID,        ET_NONE,             N_("Creates a fog of poisonous gas which kills all that is within it"),          N_("%s gasps for air."),                        nullptr,                                                  COLOURLESS,       3,   1200,  0,   GC_NOM,    GC_NOM },
    { SP_VPR, "vpr", N_("vaporize rock"),          SC_OTHER,   DAM_NONE,        ET_NONE,             N_("This changes rock to air"),                                                  nullptr,                                        nullptr,                                                  COLOURLESS,       3,   950,   0,   GC_NOM,    GC_NOM },
    { SP_DRY, "dry", N_("dehydration"),            SC_POINT,   DAM_PHYSICAL,    ET_NONE,             N_("Dries up water in the immediate vicinity"),                                  N_("%s shrivels up."),                          N_("%s isn't affected."),                                 COLOURLESS,       4,   1600,  0,   GC_NOM,    GC_NOM },
    { SP_LIT, "lit", N_("lightning"),              SC_RAY,     DAM_ELECTRICITY, ET_NONE,             N_("Your finger will emit a lightning bolt when this spell is cast"),            N_("A lightning bolt hits %s."),                N_("%s loves fire and lightning!"),                       MOON_GLOW,        4,   1600,  0,   GC_ACC,    GC_NOM },
    { SP_DRL, "drl", N_("drain life"),             SC_OTHER,   DAM_MAGICAL,     ET_NONE,             N_("Sacrifice some life energy to your god to drain life from monsters in range"), nullptr,                                     nullptr,                                                  COLOURLESS,       4,   1400,  0,   GC_NOM,    GC_NOM },
    { SP_GLO, "glo", N_("invulnerability"),        SC_PLAYER,  DAM_NONE,        ET_INVULNERABILITY,  N_("This globe helps to protect the player from physical attack"),               nullptr,                                        nullptr,                                                  COLOURLESS,       4,   1400,  0,   GC_NOM,    GC_NOM },
    { SP_FLO, "flo", N_("flood"),                  SC_FLOOD,   DAM_WATER,       ET_NONE,             N_("This creates an avalanche of H2O to flood the immediate chamber"),           N_("%s struggles for air in the flood!"),       N_("%s loves the water!"),                                COLOURLESS,       4,   1600,  0,   GC_NOM,    GC_NOM },
    { SP_FGR, "fgr", N_("finger of death"),        SC_POINT,   DAM_PHYSICAL,    ET_NONE,             N_("This is a holy spell and calls upon your god to back you up"),               N_("The heart of %s stopped."),                 N_("%s isn't affected."),                                 COLOURLESS,       4,   1600,  0,   GC_GEN,    GC_NOM },
    { SP_SCA, "sca", N_("scare monsters"),         SC_OTHER,   DAM_NONE,        ET_NONE,             N_("Terrifies nearby monsters so that hopefully they flee the magic user"),      nullptr,                                        nullptr,                                                  COLOURLESS,       5,   2000,  0,   GC_NOM,    GC_NOM },
    { SP_HLD, "hld", N_("hold monster"),           SC_POINT,   DAM_NONE,        ET_HOLD_MONSTER,     N_("The monster is frozen in his tracks if this is successful"),                 nullptr,                                        nullptr,                                                  COLOURLESS,       5,   2000,  0,   GC_NOM,    GC_NOM },
    { SP_STP, "stp", N_("time stop"),              SC_PLAYER,  DAM_NONE,        ET_TIMESTOP,         N_("All movement in the caverns ceases for a limited duration"),                 nullptr,                                        nullptr,                                                  COLOURLESS,       5,   2500,  0,   GC_NOM,    GC_NOM },
    { SP_TEL, "tel", N_("teleport away"),          SC_POINT,   DAM_NONE,        ET_NONE,             N_("Moves a particular monster around the caverns"),                             nullptr,                                        nullptr,                                                  COLOURLESS,       5,   2000,  0,   GC_NOM,    GC_NOM },
    { SP_MFI, "mfi", N_("magic fire"),             SC_FLOOD,   DAM_FIRE,        ET_NONE,             N_("This causes a curtain of fire to appear all around you"),                    N_("%s cringes from the flame."),               nullptr,                                                  COLOURLESS,       5,   2500,  0,   GC_NOM,    GC_NOM },
    { SP_MKW, "mkw", N_("make wall"),              SC_OTHER,   DAM_NONE,        ET_NONE,             N_("Makes a wall in the specified place"),                                       nullptr,                                        nullptr,                                                  COLOURLESS,       6,   3000,  0,   GC_NOM,    GC_NOM },
    { SP_SPH, "sph", N_("sphere of annihilation"), SC_OTHER,   DAM_NONE,        ET_NONE,             N_("Anything caught in this sphere is instantly killed"),                        nullptr,                                        nullptr,                                                  COLOURLESS,       6,   3500,  0,   GC_NOM,    GC_NOM },
    { SP_SUM, "sum", N_("summon demon"),           SC_OTHER,   DAM_NONE,        ET_NONE,             N_("Summons a demon who hopefully helps you out"),                               nullptr,                                        nullptr,                                                  COLOURLESS,       6,   3500,  0,   GC_NOM,    GC_NOM },
    { SP_WTW, "wtw", N_("walk through walls"),     SC_PLAYER,  DAM_NONE,        ET_WALL_WALK,        N_("Allows the caster to walk through walls for a short period of time"),        nullptr,                                        nullptr,                                                  COLOURLESS,       6,   3800,  0,   GC_NOM,    GC_NOM },
    { SP_ALT, "alt", N_("alter reality"),          SC_OTHER,   DAM_NONE,        ET_NONE,             N_("God only knows what this will do"),                                          nullptr,                                        N_("Dedorovude won't let you mess with his caverns!"),    COLOURLESS,       6,   3800,  0,   GC_NOM,    GC_NOM },
    { SP_PMC, "per", N_("permanence"),             SC_OTHER,   DAM_NONE,        ET_NONE,             N_("Permanently binds one of the caster's spells to a piece of equipment"),      nullptr,                                        nullptr,                                                  COLOURLESS,       6,   3800,  0,   GC_NOM,    GC_NOM },
};
// clang-format on
static_assert(std::size(spells) == SP_MAX);

// One row of the appearance table. The shared per-game book_desc_mapping picks the row for each
// spell, and book_desc, book_weight and book_colour all read the same row. An unidentified book
// therefore shows only these looks, and they differ from game to game.
struct book_appearance {
    // An adjective, marked N_ and translated with the "book" context by book_desc, so the same
    // word can be translated apart from its use elsewhere.
    const char* desc;
    // The book's weight comes from its look, not its spell, through book_weight. In the table,
    // thick, heavy and large weigh 1200, thin and light 400, and every other look 800, so a
    // spell's book weight changes with the mapping.
    unsigned weight;
    // Colours repeat across looks: parchment-bound, leather-bound, vellum, tan and stained all use
    // ELM_BROWN_RED, and worn out and canvas both use BUTTER. A book's colour alone does not tell
    // its look or its spell.
    colour_t colour;
};

// The looks of spell books, translated with the context "book"; each game maps
// every spell to one. Every book weighs and looks as its appearance says.
// clang-format off
inline constexpr book_appearance book_obfuscation[] = {
    /* desc                      weight  colour */
    { N_("parchment-bound"),    800,    ELM_BROWN_RED },
    { N_("thick"),              1200,   GLADE_GREEN },
    { N_("dusty"),              800,    DUSTY_GREY },
    { N_("leather-bound"),      800,    ELM_BROWN_RED },
    { N_("heavy"),              1200,   SPRUCE_BLUE },
    { N_("ancient"),            800,    PALE_OLIVE_GREEN },
    { N_("buckram"),            800,    SUNSET_RED },
    { N_("gilded"),             800,    PALE_GOLD },
    { N_("embossed"),           800,    ROCK_BLUE },
    { N_("old"),                800,    DARK_RED },
    { N_("thin"),               400,    PALE_GREEN_ONION },
    { N_("light"),              400,    TRUE_LAVENDER },
    { N_("large"),              1200,   ABSINTHE_TURQUOISE },
    { N_("vellum"),             800,    ELM_BROWN_RED },
    { N_("tan"),                800,    ELM_BROWN_RED },
    { N_("papyrus"),            800,    DARK_SAND },
    { N_("linen"),              800,    GREY93 },
    { N_("musty"),              800,    OCEAN_GREEN },
    { N_("faded"),              800,    OSLO_GREY },
    { N_("antique"),            800,    FUSCOUS_GREY },
    { N_("worn out"),           800,    BUTTER },
    { N_("tattered"),           800,    GREY_GOOSE },
    { N_("aged"),               800,    CARBON_GREY },
    { N_("ornate"),             800,    AZUL },
    { N_("inconspicuous"),      800,    GREY_CLOUD },
    { N_("awe-inspiring"),      800,    LIGHT_PLUM },
    { N_("stained"),            800,    ELM_BROWN_RED },
    { N_("mottled"),            800,    BLUE_LILAC },
    { N_("plaid"),              800,    MEDIUM_SLATE_BLUE },
    { N_("wax-lined"),          800,    COLZA_YELLOW },
    { N_("bamboo"),             800,    LIGHT_PALE_GREEN },
    { N_("clasped"),            800,    MEDIUM_VIOLET_RED },
    { N_("well-thumbed"),       800,    FUCHSIA },
    { N_("ragged"),             800,    SMOOTHIE_GREEN },
    { N_("dull"),               800,    GRANITE },
    { N_("canvas"),             800,    BUTTER },
    { N_("chambray"),           800,    DUSTY_BLUE },
};
// clang-format on
static_assert(std::size(book_obfuscation) == SP_MAX);

// Declared only, because the functions below take item pointers and the full type is needed only
// in the source file, where a book's type and id are checked.
struct item;

// The spell's name, translated.
const char* spell_name_by_id(spell_id id);
// The description with what the spell acts on, e.g. "Generates a protection field (affects the player).".
std::string spell_desc_by_id(spell_id id);
// The name of a spell bound to an item ("fire" for the fireball), translated.
const char* spell_enchantment_name_raw(spell_id id);
// The first spell whose effect is type; SP_MAX when none.
spell_id spell_id_for_effect(effect_t type);

// The per-game appearance of a spell's book (translated), and a book's weight and colour.
const char* book_desc(spell_id id);
// The book must be non-null, of type IT_BOOK, and hold a spell id below SP_MAX; these are
// asserted. The weight follows the spell's look in this game.
unsigned book_weight(const item* book);
// Same preconditions as book_weight. The colour comes from the look's row, not from the spell's fg
// field.
colour_t book_colour(const item* book);
