// The robot's curiosity: now and then any command at all, and the fixtures it stands on,
// so that the rare commands and the odd answers to them stay played.
#include "bot_ask.h"
#include "bot_mind.h"
#include "core/ask.h"
#include "core/game.h"
#include "core/i18n.h"
#include "dungeon/map.h"
#include "dungeon/sobject_actions.h"
#include "dungeon/traps.h"
#include "items/container.h"
#include "items/inventory.h"
#include "items/weapons.h"
#include "player/player.h"

namespace {

int quaff_any(player* p)
{
    bot_give(p, 'q');
    if (bot_on(p, {LS_FOUNTAIN, LS_DEADFOUNTAIN}))
        return player_fountain_drink(p);
    player_quaff(p);
    return 0;
}

} // namespace

int bot_try_anything(bot_player& b, player* p)
{
    unsigned pick = b.rng.below(21);
    // Taking armour off and putting the weapon away are tried, but seldom.
    if ((pick == 1 || pick == 11) && b.rng.percent(75))
        pick = 0;
    // So is giving up: once in a few long games.
    if (pick == 20 && b.rng.below(3000) != 0)
        pick = 8;
    switch (pick) {
    case 0: bot_give(p, 'W'); player_equip(p); return 0;
    case 1: bot_give(p, 'T'); player_take_off(p); return 0;
    case 2: return quaff_any(p);
    case 3: bot_give(p, 'r'); player_read(p); return 0;
    case 4: bot_give(p, 'c'); return spell_cast_new(p);
    case 5: bot_give(p, 'a'); return spell_cast_previous(p);
    case 6: bot_give(p, 'd'); player_drop(p); return 0;
    case 7: bot_give(p, 't'); player_throw(p); return 0;
    case 8: bot_give(p, 's'); return player_search(p);
    case 9: bot_give(p, 'i'); player_inventory(p); return 0;
    case 10: bot_give(p, 'f'); return weapon_fire(p, pos_invalid) ? 1 : 0;
    case 11: bot_give(p, 'x'); weapon_swap(p); return 0;
    case 12: bot_give(p, 'o'); return player_door_open(p, GD_NONE);
    case 13: bot_give(p, 'C'); return player_door_close(p);
    case 14: bot_give(p, 'D'); return container_untrap(p) ? 0 : trap_disarm(p);
    case 15: bot_give(p, '>'); return player_building_enter(p);
    case 16: bot_give(p, '\t'); player_paperdoll(p); return 0;
    case 17: bot_give(p, '<'); return player_stairs_up(p);
    case 18: bot_give(p, '>'); return player_stairs_down(p);
    case 19: bot_give(p, 'o'); container_open(p, nullptr, nullptr); return 0;
    default: return bot_quit(p);
    }
}

bool bot_try_fixture(bot_player& b, player* p, int& turns)
{
    if (!b.rng.percent(30))
        return false;
    if (bot_on(p, {LS_FOUNTAIN, LS_DEADFOUNTAIN})) {
        turns = b.rng.percent(60) ? quaff_any(p) : (bot_give(p, 'F'), player_fountain_wash(p));
        return true;
    }
    if (bot_on(p, {LS_ALTAR})) {
        // Desecrating calls up the god's anger: a thing seldom done.
        turns = b.rng.percent(95) ? (bot_give(p, 'p'), player_altar_pray(p))
                                  : (bot_give(p, 'A'), player_altar_desecrate(p));
        return true;
    }
    if (bot_on(p, {LS_THRONE, LS_THRONE2, LS_DEADTHRONE})) {
        turns = b.rng.percent(70) ? (bot_give(p, 'S'), player_throne_sit(p))
                                  : (bot_give(p, 'R'), player_throne_pillage(p));
        return true;
    }
    const inventory* floor = map_ilist_at(game_map(morvu, p->pos.z), p->pos)->get();
    if (floor && inv_length_filtered(floor, item_filter_container) > 0) {
        bot_give(p, 'o');
        container_open(p, nullptr, nullptr);
        turns = 0;
        return true;
    }
    return false;
}

// The quit command: "Are you sure you want to quit?", and yes.
int bot_quit(player* p)
{
    bot_give(p, 17);
    bot_ask_state& ask = bot_ask();
    ask.errand = true;
    ask.wanted_yes = true;
    if (ask_yesno(_("Are you sure you want to quit?")))
        player_die(p, PD_QUIT, 0);
    return 0;
}
