// Traps: the trap kinds and what happens when they spring.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "combat/effects.h"
#include "core/enumeration.h"
#include "core/grammar.h"
#include "core/i18n.h"
#include "core/colours.h"

#define TRAP_T_LIST(X) \
    X(TT_NONE) X(TT_ARROW) X(TT_DART) X(TT_TELEPORT) X(TT_PIT) X(TT_SPIKEDPIT) X(TT_SLEEPGAS) X(TT_MANADRAIN) X(TT_TRAPDOOR)

enum trap_t : std::uint8_t { TRAP_T_LIST(MORVU_ENUM_VALUE) TT_MAX };

MORVU_ENUM_CONVERTERS(trap_t, TRAP_T_LIST, TT_MAX)

struct trap_data {
    trap_t type;
    ::effect_t effect_t;
    colour_t fg;
    int chance;
    int effect_chance;
    int damage;
    const char* description;
    const char* p_message;
    const char* e_message;
    const char* m_message;
};

// clang-format off
inline constexpr trap_data traps[] = {
    /* type         effect       fg                chance eff.% dmg  description                    p_message                                         e_message                    m_message */
    { TT_NONE,      ET_NONE,     COLOURLESS,       0,     0,    0,  nullptr,                        nullptr,                                          nullptr,                     nullptr },
    { TT_ARROW,     ET_POISON,   CLAM_SHELL,       75,    50,   10, N_("arrow trap"),               N_("You are hit by an arrow."),                   N_("The arrow was poisoned."), N_("%s is hit by an arrow.") },
    { TT_DART,      ET_POISON,   LIGHT_SLATE_BLUE, 75,    50,   5,  N_("dart trap"),                N_("You are hit by a dart."),                     N_("The dart was poisoned."),  N_("%s is hit by a dart.") },
    { TT_TELEPORT,  ET_NONE,     OPERA_MAUVE,      55,    0,    0,  N_("teleport trap"),            N_("Zaaaappp! You've been teleported!"),          nullptr,                     N_("%s has been teleported away.") },
    { TT_PIT,       ET_TRAPPED,  GREEN_BROWN,      80,    100,  6,  N_("pit"),                      N_("You fall into a pit!"),                       nullptr,                     N_("%s falls into a pit.") },
    { TT_SPIKEDPIT, ET_POISON,   GREEN_BROWN,      80,    60,   12, N_("pit full of spikes"),       N_("You fall into a pit full of spikes!"),        nullptr,                     N_("%s falls into a pit full of spikes.") },
    { TT_SLEEPGAS,  ET_SLEEP,    LIGHT_FUCHSIA,    75,    100,  0,  N_("sleeping gas trap"),        N_("A cloud of gas engulfs you."),                nullptr,                     N_("%s is engulfed in a cloud of gas.") },
    { TT_MANADRAIN, ET_NONE,     PALE_RED,         75,    0,    0,  N_("magic energy drain trap"),  N_("You feel your magical energy drained away!"), nullptr,                     nullptr },
    { TT_TRAPDOOR,  ET_NONE,     ELM_BROWN_RED,    75,    0,    5,  N_("trapdoor"),                 N_("You fall through a trap door!"),              nullptr,                     N_("%s falls through a trap door!") },
};
// clang-format on
static_assert(std::size(traps) == TT_MAX);

constexpr colour_t trap_colour(trap_t t) { return traps[t].fg; }
// The trap's translated name without article in the nominative, or none for TT_NONE.
std::optional<std::string> trap_description(trap_t t);
// The trap's name with article in the case; requires a trap.
std::string trap_description_art(trap_t t, article_t article, grammar_case gcase);

struct monster;
struct player;

// The player springs (or evades) the trap under the player; returns extra turns used.
int player_trap_trigger(player* p, trap_t trap, bool force);
// Springs the trap under the monster; none when it did not survive.
monster* monster_trap_trigger(monster* m);
// The disarm command on the trap in the player's cell; returns the turns for the command loop.
int trap_disarm(player* p);
