// The context menu of a map cell.
#include "ui/context.h"

#include <array>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/grammar.h"
#include "core/i18n.h"
#include "core/utils.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "dungeon/pathfinding.h"
#include "dungeon/sobject_actions.h"
#include "dungeon/sobjects.h"
#include "dungeon/traps.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/weapons.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "spells/spell_data.h"
#include "spells/spells.h"
#include "ui/display.h"
#include "ui/display_position.h"

namespace {

// True only on the player's own cell. Most checks below use it to separate actions done where the
// player stands from actions aimed at another cell.
bool ctx_here(player* p, position pos) { return pos_identical(p->pos, pos); }

// A monster counts only while monster_in_sight holds for it, so an unseen monster at pos offers no
// attack, approach or fire.
bool ctx_target(player*, position pos)
{
    const monster* m = map_get_monster_at(game_map(morvu, pos.z), pos);
    return m && monster_in_sight(m);
}

sobject_t ctx_sobject(position pos) { return map_sobject_at(game_map(morvu, pos.z), pos); }

// With no field of view set up, every cell counts as out of view.
bool ctx_in_view(const player* p, position pos) { return p->fv && fov_get(p->fv.get(), pos); }

// Indexed [z][y][x]; context_menu has already checked that pos is valid and on the player's level.
const player_tile_memory& ctx_memory(const player* p, position pos) { return p->memory[pos.z][pos.y][pos.x]; }

// A cell out of view as the player remembers it; empty for one never seen.
std::string remembered_description(const player* p, position pos)
{
    const player_tile_memory& mem = ctx_memory(p, pos);
    std::string desc;
    if (const char* ground = mt_get_desc(mem.type))
        desc = strf("%s. ", noun_phrase(ground, ART_NONE, GC_NOM, false, true));
    if (mem.sobject != LS_NONE)
        desc += strf(_("You see %s there. "), so_get_name(mem.sobject, false, GC_ACC).c_str());
    if (mem.trap != TT_NONE)
        desc += strf(_("There is %s there. "), trap_description_art(mem.trap, ART_INDEF, GC_NOM).c_str());
    if (mem.item != IT_NONE)
        desc += strf(_("You see %s there."), noun_phrase(item_name_sg(mem.item), ART_INDEF, GC_ACC, false, false));
    return desc;
}

// A cell in view, or any cell in wizard mode, gets the live examination; any other cell gets the
// remembered one, which can be empty and then leaves the menu without a description.
std::string ctx_description(const player* p, position pos)
{
    return ctx_in_view(p, pos) || morvu->wizard ? map_pos_examine(pos) : remembered_description(p, pos);
}

// Only spell types aimed at a place count; spells on the caster are offered through casting on the
// player's own cell.
bool ctx_knows_positional_spell(const player* p)
{
    for (const spell& s : p->known_spells)
        switch (spells[s.id].type) {
        case SC_POINT:
        case SC_RAY:
        case SC_FLOOD:
        case SC_BLAST:
            return true;
        default:
            break;
        }
    return false;
}

// Used when casting at another cell, so spells that only act on the caster are left out.
bool spell_filter_not_player(const spell* s) { return spells[s->id].type != SC_PLAYER; }

// True only when the player stands on pos and the structure there is one of kinds; a fountain on
// another cell gives false for {LS_FOUNTAIN}.
bool here_on(player* p, position pos, std::initializer_list<sobject_t> kinds)
{
    if (!ctx_here(p, pos))
        return false;
    const sobject_t so = ctx_sobject(pos);
    for (sobject_t kind : kinds)
        if (so == kind)
            return true;
    return false;
}

// Travel needs a cell the player knows to be passable.
bool avail_travel(player* p, position pos)
{
    // Goes by the player's memory of the cell, not the current map, so changes the player has not
    // seen do not count.
    const player_tile_memory& mem = ctx_memory(p, pos);
    return !ctx_here(p, pos) && !ctx_target(p, pos) && mt_is_passable(mem.type) && so_is_passable(mem.sobject);
}
// A visible monster on a neighbouring cell; approach covers farther ones, so the two entries
// sharing 'a' are never shown together.
bool avail_attack(player* p, position pos) { return ctx_target(p, pos) && pos_adjacent(p->pos, pos); }
bool avail_approach(player* p, position pos)
{
    return ctx_target(p, pos) && !ctx_here(p, pos) && !pos_adjacent(p->pos, pos);
}
// Needs a visible monster and an equipped ranged weapon; distance and line of sight are not
// checked here.
bool avail_fire(player* p, position pos)
{
    return ctx_target(p, pos) && p->eq_weapon && weapon_is_ranged(game_item_get(morvu, p->eq_weapon));
}
// Needs at least one throwable item, the cell in the player's view and a visible line from the
// player's position to it.
bool avail_throw(player* p, position pos)
{
    return !ctx_here(p, pos) && inv_length_filtered(p->inventory.get(), item_filter_throwable) > 0
           && ctx_in_view(p, pos) && map_pos_is_visible(game_map(morvu, p->pos.z), p->pos, pos);
}
// On the player's own cell it depends on there being self-targeted spells on offer; elsewhere the
// cell must be in view and a positional spell known.
bool avail_cast(player* p, position pos)
{
    if (ctx_here(p, pos))
        return !spells_offered(p, SC_PLAYER, nullptr).empty();
    return ctx_in_view(p, pos) && ctx_knows_positional_spell(p);
}
bool avail_down(player* p, position pos) { return here_on(p, pos, {LS_STAIRSDOWN, LS_ELEVATORDOWN, LS_CAVERNS_ENTRY}); }
bool avail_up(player* p, position pos) { return here_on(p, pos, {LS_STAIRSUP, LS_ELEVATORUP, LS_CAVERNS_EXIT}); }
bool avail_enter(player* p, position pos) { return ctx_here(p, pos) && so_is_building(ctx_sobject(pos)); }
bool avail_fountain(player* p, position pos) { return here_on(p, pos, {LS_FOUNTAIN}); }
bool avail_altar(player* p, position pos) { return here_on(p, pos, {LS_ALTAR}); }
bool avail_throne(player* p, position pos) { return here_on(p, pos, {LS_THRONE, LS_THRONE2}); }
// Its hot key is that of entering, which a building's cell offers instead.
bool avail_explore(player* p, position pos) { return ctx_here(p, pos) && !so_is_building(ctx_sobject(pos)); }

// Uses no turn: it only records the destination for the command loop, so without then choosing it
// does nothing.
int exec_travel(player*, position pos, context_outcome* then)
{
    if (then)
        then->travel_to = pos;
    return 0;
}
int exec_attack(player* p, position pos, context_outcome*) { return player_move(p, pos_dir(p->pos, pos), true); }
// Takes just the first step of a ground path toward pos; with no path or an empty one, no turn is
// used.
int exec_approach(player* p, position pos, context_outcome*)
{
    const path_ptr route = path_find(game_map(morvu, p->pos.z), p->pos, pos, LE_GROUND);
    if (!route || route->steps.empty())
        return 0;
    return player_move(p, pos_dir(p->pos, route->steps.front()), true);
}
int exec_fire(player* p, position pos, context_outcome*) { return weapon_fire(p, pos) ? 1 : 0; }
// The cell is the pending target only while player_throw runs, and it is reset to pos_invalid
// afterwards so later prompts do not pick it up. No turns are returned here whatever the throw
// did.
int exec_throw(player* p, position pos, context_outcome*)
{
    display_set_pending_target(pos);
    player_throw(p);
    display_set_pending_target(pos_invalid);
    return 0;
}
// On the own cell only self-targeted spells are cast; elsewhere the cell is the pending target,
// and spells on the caster are filtered out.
int exec_cast(player* p, position pos, context_outcome*)
{
    if (ctx_here(p, pos))
        return spell_cast_new(p, SC_PLAYER);
    display_set_pending_target(pos);
    const int turns = spell_cast_new(p, SC_MAX, spell_filter_not_player);
    display_set_pending_target(pos_invalid);
    return turns;
}
int exec_down(player* p, position, context_outcome*) { return player_stairs_down(p); }
int exec_up(player* p, position, context_outcome*) { return player_stairs_up(p); }
int exec_enter(player* p, position, context_outcome*) { return player_building_enter(p); }
int exec_drink(player* p, position, context_outcome*) { return player_fountain_drink(p); }
int exec_wash(player* p, position, context_outcome*) { return player_fountain_wash(p); }
int exec_pray(player* p, position, context_outcome*) { return player_altar_pray(p); }
int exec_desecrate(player* p, position, context_outcome*) { return player_altar_desecrate(p); }
int exec_sit(player* p, position, context_outcome*) { return player_throne_sit(p); }
int exec_pillage(player* p, position, context_outcome*) { return player_throne_pillage(p); }
// Resting just spends one turn.
int exec_rest(player*, position, context_outcome*) { return 1; }
int exec_explore(player*, position, context_outcome* then)
{
    if (then)
        then->explore = true;
    return 0;
}

// label is an untranslated mark-up string whose KEY tag marks the hot key; available and execute
// get the same player and cell.
struct context_action {
    const char* label;
    bool (*available)(player* p, position pos);
    int (*execute)(player* p, position pos, context_outcome* then);
};

// In menu order; entries sharing a hot key are never offered together.
constexpr std::array<context_action, 17> context_actions = {{
    {N_("`KEY`g`end`)o here"), avail_travel, exec_travel},
    {N_("`KEY`a`end`)ttack"), avail_attack, exec_attack},
    {N_("`KEY`a`end`)pproach"), avail_approach, exec_approach},
    {N_("`KEY`f`end`)ire weapon"), avail_fire, exec_fire},
    {N_("`KEY`t`end`)hrow item"), avail_throw, exec_throw},
    {N_("`KEY`c`end`)ast a spell"), avail_cast, exec_cast},
    {N_("go `KEY`d`end`)own"), avail_down, exec_down},
    {N_("go `KEY`u`end`)p"), avail_up, exec_up},
    {N_("`KEY`e`end`)nter"), avail_enter, exec_enter},
    {N_("`KEY`d`end`)rink from fountain"), avail_fountain, exec_drink},
    {N_("`KEY`w`end`)ash at fountain"), avail_fountain, exec_wash},
    {N_("`KEY`p`end`)ray at altar"), avail_altar, exec_pray},
    {N_("desecrate the altar (`KEY`x`end`)"), avail_altar, exec_desecrate},
    {N_("`KEY`s`end`)it on throne"), avail_throne, exec_sit},
    {N_("`KEY`p`end`)illage throne"), avail_throne, exec_pillage},
    {N_("`KEY`r`end`)est here"), ctx_here, exec_rest},
    {N_("`KEY`e`end`)xplore"), avail_explore, exec_explore},
}};

} // namespace

// The availability checks decide both what is listed and, through offered, which execute function
// a menu index maps to.
int context_menu(player* p, position pos, context_outcome* then)
{
    if (then)
        *then = {};
    // Cells on other levels are rejected, because the memory and map lookups index by pos.z.
    if (!pos_valid(pos) || pos.z != p->pos.z)
        return 0;

    // offered and labels are filled together, so a menu index picks the same entry in both.
    std::vector<const context_action*> offered;
    std::vector<std::string> labels;
    for (const context_action& action : context_actions)
        if (action.available(p, pos)) {
            offered.push_back(&action);
            labels.emplace_back(_(action.label));
        }
    // When no action applies, the player gets a log message and no turn passes.
    if (offered.empty()) {
        log_add_entry(morvu->log.get(), "%s", _("There is nothing to do here."));
        return 0;
    }

    const std::string description = ctx_description(p, pos);
    const int choice = display_menu_at(pos.x, pos.y, nullptr, description.empty() ? nullptr : description.c_str(), labels);
    // A cancelled menu gives a negative choice; that and any index past the list use no turn.
    if (choice < 0 || choice >= static_cast<int>(offered.size()))
        return 0;
    return offered[static_cast<std::size_t>(choice)]->execute(p, pos, then);
}
