// What the player does with fixtures: altars, fountains, thrones, doors, stairs, buildings.
#include <algorithm>
#include <cctype>

#include "combat/combat.h"
#include "core/ask.h"
#include "core/assert.h"
#include "core/game.h"
#include "core/i18n.h"
#include "core/random.h"
#include "core/utils.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "dungeon/sobject_actions.h"
#include "dungeon/sobjects.h"
#include "dungeon/traps.h"
#include "items/items.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "spells/spells.h"
#include "town/buildings.h"

namespace {

message_log* game_log()
{
    return morvu->log.get();
}

// The map of the level the player stands on, from the z of the position.
map* current_map(const player* p)
{
    return game_map(morvu, p->pos.z);
}

sobject_t sobject_here(const player* p)
{
    return map_sobject_at(current_map(p), p->pos);
}

// A monster of the type (MT_MAX for one suited to the level) next to the player.
monster* monster_appear_next_to(const player* p, monster_t type)
{
    // The search covers the cells around the player, within a distance of one. When none has room,
    // monster_appear is never called, so nothing is logged.
    const position pos = map_find_space_in(current_map(p), rect_new_sized(p->pos, 1), LE_MONSTER, false);
    if (!pos_valid(pos))
        return nullptr;
    return monster_appear(type, pos);
}

void make_aggravating(player* p, unsigned turns)
{
    effect* e = effect_new(ET_AGGRAVATE_MONSTER);
    e->turns = turns;
    player_effect_add(p, e);
}

// The cures of a prayer; true when anything was cured.
bool prayer_cures(player* p, int points)
{
    // Each pass spends one point and removes one effect. Paralysis and blindness come first, then
    // dizziness, which is only taken when at least 5 points remain and then costs 5 more, then
    // confusion, poison and the stat drains. With 7 points and only dizziness and poison present:
    // the first pass leaves 6, cures dizziness and drops to 1, and the next pass reaches 0 and
    // cures poison. The loop ends early once nothing is left to cure.
    bool cured = false;
    while (points > 0) {
        points--;
        effect* e = nullptr;
        for (effect_t et : {ET_PARALYSIS, ET_BLINDNESS}) {
            if ((e = player_effect_get(p, et)))
                break;
        }
        // When dizziness is present but fewer than 5 points remain, e stays null and the search
        // moves on to confusion and the rest.
        if (!e && points >= 5 && (e = player_effect_get(p, ET_DIZZINESS)))
            points -= 5;
        for (effect_t et : {ET_CONFUSION, ET_POISON, ET_DEC_CON, ET_DEC_DEX, ET_DEC_INT, ET_DEC_STR, ET_DEC_WIS}) {
            if (e)
                break;
            e = player_effect_get(p, et);
        }
        if (!e)
            break;
        player_effect_del(p, e);
        cured = true;
    }
    return cured;
}

// slot holds an item id, and zero means the slot is empty. An item with a bonus above 2 is left
// alone and false is returned, so the caller's outcome falls through to the next lower one.
bool enchant_vibrates(player* p, std::uint32_t* slot)
{
    if (!slot || !*slot)
        return false;
    item* it = game_item_get(morvu, *slot);
    if (!it || it->bonus > 2)
        return false;
    const std::string name = str_capitalize_first(item_describe_art(it, player_item_known(p, it), true, ART_POSS, GC_NOM));
    log_add_entry(game_log(), _("%s vibrates for a moment."), name.c_str());
    item_enchant(it);
    return true;
}

void prayer_outcome(player* p, int donation)
{
    // The bound grows with the donation: any donation under 100 gives 2, 200 gives 5 and 500 gives
    // 11. Whatever the roll, the result is clamped to 8.
    const int o = std::min(8, static_cast<int>(rand_0n(static_cast<std::uint32_t>(std::max(2, donation / 50 + 1)))));
    // Outcome 0 punishes only a player whose goodwill is negative. Aggravation follows whenever no
    // monster could be placed, or when the donation loses against rand_1n(100).
    if (o == 0) {
        if (p->godly_goodwill < 0) {
            const bool appeared = monster_appear_next_to(p, MT_MAX) != nullptr;
            if (!appeared || donation < rand_1n(100))
                make_aggravating(p, 200);
        } else {
            log_add_entry(game_log(), "%s", _("Otherwise, nothing seems to have happened."));
        }
        return;
    }

    // Each outcome that cannot be granted falls to the next lower one.
    int step = o;
    // Outcome 8 grants undead protection. A player who already has it drops to outcome 7.
    if (step == 8) {
        if (!player_effect(p, ET_UNDEAD_PROTECTION)) {
            log_add_entry(game_log(), "%s", _("You have been heard!"));
            player_effect_add(p, effect_new(ET_UNDEAD_PROTECTION));
            return;
        }
        step = 7;
    }
    // Outcomes 5 to 7 cure effects with 1 point, plus rand_1n(5) at outcome 6 and two such rolls
    // at outcome 7. When nothing needed curing, the outcome drops to 4.
    if (step >= 5) {
        int points = 1;
        if (step >= 6)
            points += rand_1n(5);
        if (step == 7)
            points += rand_1n(5);
        if (prayer_cures(p, points))
            return;
        step = 4;
    }
    // Outcomes 4 and 3 each enchant only on a 10% chance: the weapon at 4, a random piece of
    // armour at 3.
    if (step == 4) {
        if (chance(10) && enchant_vibrates(p, &p->eq_weapon))
            return;
        step = 3;
    }
    if (step == 3) {
        if (chance(10) && enchant_vibrates(p, player_get_random_armour(p, true)))
            return;
        step = 2;
    }
    // Outcome 2 grants 500 turns of protection on a 50% chance and only when none is active.
    // Outcome 1 and every failed fall-through end in the "nothing happened" message.
    if (step == 2 && chance(50) && !player_effect(p, ET_PROTECTION)) {
        effect* e = effect_new(ET_PROTECTION);
        e->turns = 500;
        player_effect_add(p, e);
        return;
    }
    log_add_entry(game_log(), "%s", _("Otherwise, nothing seems to have happened."));
}

// The doors next to the player; one is chosen, several are asked for.
int door_direction(player* p, sobject_t door, const char* title, const char* question)
{
    // map_get_surrounding gives one entry per direction, with 1 where the door lies, so the index
    // of a lone 1 is its direction. The question offers only those directions, and GD_NONE means
    // there is no such door.
    const auto doors = map_get_surrounding(current_map(p), p->pos, door);
    const int count = static_cast<int>(std::count(doors.begin(), doors.end(), 1));
    if (count == 0)
        return GD_NONE;
    if (count == 1)
        return static_cast<int>(std::find(doors.begin(), doors.end(), 1) - doors.begin());
    std::array<bool, GD_MAX> available{};
    for (int d = 0; d < GD_MAX; d++)
        available[d] = doors[d] == 1;
    return ask_direction(title, question, &available);
}

} // namespace

// The monster is announced only when it is in sight. An unseen monster, or a null result, logs
// "nothing happened" instead.
monster* monster_appear(monster_t type, position pos)
{
    monster* m = type == MT_MAX ? monster_new_by_level(pos) : monster_new(type, pos, 0);
    if (m && monster_in_sight(m))
        log_add_entry(game_log(), _("%s appears, looking angry!"), monster_get_name_art(m, ART_INDEF, GC_NOM, true).c_str());
    else
        log_add_entry(game_log(), "%s", _("Nothing seems to have happened."));
    return m;
}

// The circle is flooded from pos and stopped by the obstacles within the radius, so walls shield
// the cells behind them. A null area changes nothing.
void flood_affect_area(position pos, int radius, map_tile_t type, std::uint8_t duration)
{
    map* m = game_map(morvu, pos.z);
    area_ptr reach = area_new_circle_flooded(pos, radius, map_get_obstacles(m, pos, radius, false));
    if (reach)
        map_set_tiletype(m, reach.get(), type, duration);
}

// Returns 0 without using the turn for every refusal, and 1 once the donation is made. The
// question suggests 200 only when the player can afford it.
int player_altar_pray(player* p)
{
    if (sobject_here(p) != LS_ALTAR) {
        log_add_entry(game_log(), "%s", _("There is no altar here."));
        return 0;
    }
    const unsigned gold = player_get_gold(p);
    const unsigned total = gold + p->bank_account;
    if (total == 0) {
        log_add_entry(game_log(), "%s", _("You don't have any money to donate."));
        return 0;
    }
    const int donation = ask_count(_("How much gold do you want to donate?"), total >= 200 ? 200 : 0);
    if (donation <= 0) {
        log_add_entry(game_log(), "%s", _("So you decide not to donate anything."));
        return 0;
    }
    if (static_cast<unsigned>(donation) > total) {
        log_add_entry(game_log(), "%s", _("You don't have that much money!"));
        return 0;
    }

    const unsigned amount = static_cast<unsigned>(donation);
    // Carried gold is spent first and the bank pays the rest. With 150 gold carried and 100 in the
    // bank, a 200 donation takes all 150 and leaves 50 in the bank. A donation equal to the gold
    // carried takes the else branch and removes nothing from the bank.
    if (amount < gold) {
        player_remove_gold(p, amount);
    } else {
        player_remove_gold(p, gold);
        p->bank_account -= amount - gold;
    }
    p->stats.gold_spent_donation += amount;
    // A donation of up to 100 gives a tenth of itself and a larger one a fifth: 100 gives 10,
    // while 200 gives 40.
    p->godly_goodwill += donation <= 100 ? donation / 10 : donation / 5;

    log_add_entry(game_log(), _("You donate %d gold at the altar and pray."), donation);
    log_add_entry(game_log(), "%s", _("Thank you!"));
    // The message follows the total goodwill after this donation, so a small gift can still be met
    // with displeasure.
    log_add_entry(game_log(), "%s", p->godly_goodwill > 0 ? _("Your god is pleased with you!") : _("The gods are displeased with you."));
    prayer_outcome(p, donation);
    return 1;
}

// The altar stays unless the 30% roll hits, and that roll is made only after the 60% roll has
// failed, so it happens 12% of the time. The aggravation is added even when no dragon found room.
int player_altar_desecrate(player* p)
{
    if (sobject_here(p) != LS_ALTAR) {
        log_add_entry(game_log(), "%s", _("There is no altar here."));
        return 0;
    }
    log_add_entry(game_log(), "%s", _("You try to desecrate the altar."));
    p->godly_goodwill -= 50;
    log_add_entry(game_log(), "%s", _("Your god is displeased!"));
    if (chance(60)) {
        monster_appear_next_to(p, MT_RED_DRAGON);
        make_aggravating(p, 2500);
    } else if (chance(30)) {
        log_add_entry(game_log(), "%s", _("The altar crumbles into a pile of dust before your eyes."));
        map_sobject_set(current_map(p), p->pos, LS_NONE);
        p->godly_goodwill -= 100;
        log_add_entry(game_log(), "%s", _("Your god is very displeased!"));
    } else {
        log_add_entry(game_log(), "%s", _("You fail to destroy the altar."));
    }
    return 1;
}

namespace {

// The effect a fountain roll adds when the drink is good, and the one it adds when it is bad.
struct fountain_event {
    effect_t good;
    effect_t bad;
};

// Rolls 1 to 5 of the good and bad fountain events.
constexpr fountain_event attribute_events[] = {
    {ET_INC_STR, ET_DEC_STR}, {ET_INC_INT, ET_DEC_INT}, {ET_INC_WIS, ET_DEC_WIS},
    {ET_INC_CON, ET_DEC_CON}, {ET_INC_DEX, ET_DEC_DEX},
};

// Rolls 1 to 5 index attribute_events at roll - 1, and roll 8 changes experience by 5 *
// rand_1n((depth + 1)^2); at depth 2 that is 5 * rand_1n(9). Roll 6 changes hit points, and every
// other roll changes mana, both by rand_1n(depth + 1).
void fountain_event_happens(player* p, bool good, int roll)
{
    const int depth = static_cast<int>(p->pos.z);
    if (roll <= 5) {
        const fountain_event& e = attribute_events[roll - 1];
        player_effect_add(p, effect_new(good ? e.good : e.bad));
        return;
    }
    if (roll == 8) {
        const int amount = 5 * rand_1n((depth + 1) * (depth + 1));
        if (good) {
            log_add_entry(game_log(), "%s", _("You just gained experience."));
            player_exp_gain(p, amount);
        } else {
            log_add_entry(game_log(), "%s", _("You just lost experience."));
            player_exp_lose(p, static_cast<unsigned>(amount));
        }
        return;
    }
    const int n = rand_1n(depth + 1);
    if (roll == 6 && good) {
        log_add_entry(game_log(), ngettext("You gain %d hit point.", "You gain %d hit points.", n), n);
        player_hp_gain(p, n);
    } else if (roll == 6) {
        log_add_entry(game_log(), ngettext("You lose %d hit point!", "You lose %d hit points!", n), n);
        player_hp_lose(p, n, PD_SOBJECT, LS_FOUNTAIN);
    } else if (good) {
        log_add_entry(game_log(), ngettext("You just gained %d mana point.", "You just gained %d mana points.", n), n);
        player_mp_gain(p, n);
    } else {
        log_add_entry(game_log(), ngettext("You just lost %d mana point.", "You just lost %d mana points.", n), n);
        player_mp_lose(p, n);
    }
}

} // namespace

int player_fountain_drink(player* p)
{
    const sobject_t so = sobject_here(p);
    if (so == LS_DEADFOUNTAIN) {
        log_add_entry(game_log(), "%s", _("There is no water to drink."));
        return 0;
    }
    if (so != LS_FOUNTAIN) {
        log_add_entry(game_log(), "%s", _("There is no fountain to drink from here."));
        return 0;
    }
    log_add_entry(game_log(), "%s", _("You drink from the fountain."));

    // Up to 6 the drink brings sickness, up to 12 infravision, up to 44 nothing. Above 44 a
    // fountain event follows, good two times in three.
    const int e = rand_1n(101);
    if (e <= 6) {
        player_effect_add(p, effect_new(ET_SICKNESS));
    } else if (e <= 12) {
        player_effect_add(p, effect_new(ET_INFRAVISION));
    } else if (e <= 44) {
        log_add_entry(game_log(), "%s", _("Nothing seems to have happened."));
    } else {
        const bool good = chance(67);
        fountain_event_happens(p, good, rand_1n(9));
    }

    // This roll follows every drink, whatever its outcome.
    if (chance(25)) {
        log_add_entry(game_log(), "%s", _("The fountain's bubbling slowly quiets."));
        map_sobject_set(current_map(p), p->pos, LS_DEADFOUNTAIN);
    }
    return 1;
}

int player_fountain_wash(player* p)
{
    const sobject_t so = sobject_here(p);
    if (so == LS_DEADFOUNTAIN) {
        log_add_entry(game_log(), "%s", _("The fountain is dry."));
        return 0;
    }
    if (so != LS_FOUNTAIN) {
        log_add_entry(game_log(), "%s", _("There is no fountain to wash at here."));
        return 0;
    }
    log_add_entry(game_log(), "%s", _("You wash yourself at the fountain."));

    // The branches chain, so each chance applies only to what the earlier ones left: 10% foul
    // water, then 60% of the rest for the itching check, then 35% of what remains for a water
    // lord. Foul water does rand_1n(4 * depth + 2) poison damage.
    if (chance(10)) {
        log_add_entry(game_log(), "%s", _("Oh no! The water was foul!"));
        const int amount = rand_1n(static_cast<int>(p->pos.z) * 4 + 2);
        player_damage_take(p, damage_new(DAM_POISON, ATT_NONE, amount, DAMO_SOBJECT, nullptr), PD_SOBJECT, LS_FOUNTAIN);
    } else if (chance(60)) {
        effect* itching = player_effect_get(p, ET_ITCHING);
        if (itching && chance(50)) {
            player_effect_del(p, itching);
            log_add_entry(game_log(), "%s", _("You got the dirt off!"));
        } else if (itching) {
            log_add_entry(game_log(), "%s", _("This water seems to be hard water! The dirt didn't come off!"));
        } else {
            log_add_entry(game_log(), "%s", _("Nothing seems to have happened."));
        }
    } else if (chance(35)) {
        monster_appear_next_to(p, MT_WATER_LORD);
    } else {
        log_add_entry(game_log(), "%s", _("Nothing seems to have happened."));
    }
    return 1;
}

// A dead throne counts as well, so the player may sit on one, while pillaging it is refused later.
static bool is_throne(sobject_t so)
{
    return so == LS_THRONE || so == LS_THRONE2 || so == LS_DEADTHRONE;
}

int player_throne_sit(player* p)
{
    map* m = current_map(p);
    const sobject_t so = sobject_here(p);
    if (!is_throne(so)) {
        log_add_entry(game_log(), "%s", _("There is no throne here."));
        return 0;
    }
    log_add_entry(game_log(), "%s", _("You sit on the throne."));

    // Only the untouched throne can call a gnome king. It becomes LS_THRONE2 once a king has
    // appeared, so a throne calls at most one this way.
    if (so == LS_THRONE && chance(30)) {
        if (monster_appear_next_to(p, MT_GNOME_KING))
            map_sobject_set(m, p->pos, LS_THRONE2);
    } else if (chance(35)) {
        log_add_entry(game_log(), "%s", _("Zaaaappp! You've been teleported!"));
        // When no free cell exists, the teleport message is still logged but the player stays put.
        if (const position target = map_find_space(m, LE_MONSTER, false); pos_valid(target))
            p->pos = target;
    } else {
        log_add_entry(game_log(), "%s", _("Nothing seems to have happened."));
    }
    return 1;
}

int player_throne_pillage(player* p)
{
    map* m = current_map(p);
    const sobject_t so = sobject_here(p);
    if (!is_throne(so)) {
        log_add_entry(game_log(), "%s", _("There is no throne here."));
        return 0;
    }
    log_add_entry(game_log(), "%s", _("You try to remove the gems from the throne."));
    if (so == LS_DEADTHRONE) {
        log_add_entry(game_log(), "%s", _("There are no gems left on this throne."));
        return 0;
    }

    // The pry succeeds with a chance of twice the dexterity, in percent. At most three gems come
    // off, and each further gem needs rand_1n(4) to exceed the count already taken. The count
    // grows even when item_new_random returns null.
    if (chance(2 * player_get_dex(p))) {
        int gems = 0;
        while (gems < 3 && rand_1n(4) > gems) {
            if (item* gem = item_new_random(IT_GEM))
                inv_add(map_ilist_at(m, p->pos), gem);
            gems++;
        }
        log_add_entry(game_log(), "%s", gems == 1 ? _("You manage to pry off a gem.") : _("You manage to pry off some gems."));
        map_sobject_set(m, p->pos, LS_DEADTHRONE);
        p->stats.vandalism++;
    } else if (so == LS_THRONE && chance(40)) {
        if (monster_appear_next_to(p, MT_GNOME_KING))
            map_sobject_set(m, p->pos, LS_THRONE2);
    } else {
        log_add_entry(game_log(), "%s", _("You fail to remove the gems."));
    }
    return 1;
}

// A direction already given, as when walking into a door, is used as it stands. A confused player
// gets rand_1n(10) in place of the question, which may point at no door and end in "Huh?".
int player_door_open(player* p, int dir)
{
    if (!player_movement_possible(p))
        return 0;
    // Confusion replaces the question; a direction given (walking into the door) is already confused.
    if (dir == GD_NONE)
        dir = player_effect(p, ET_CONFUSION)
            ? rand_1n(10)
            : door_direction(p, LS_CLOSEDDOOR, _("Open door"), _("Which door do you want to open?"));
    if (dir == GD_NONE) {
        log_add_entry(game_log(), "%s", _("What exactly do you want to open?"));
        return 0;
    }
    const position pos = pos_move(p->pos, static_cast<direction>(dir));
    map* m = current_map(p);
    if (!pos_valid(pos) || map_sobject_at(m, pos) != LS_CLOSEDDOOR) {
        log_add_entry(game_log(), "%s", _("Huh?"));
        return 0;
    }
    map_sobject_set(m, pos, LS_OPENDOOR);
    log_add_entry(game_log(), "%s", _("You open the door."));
    return 1;
}

// A confused player gets rand_0n(10) in place of the question, so the direction may not lead to a
// door at all.
int player_door_close(player* p)
{
    if (!player_movement_possible(p))
        return 0;
    // Confusion replaces the question.
    const int dir = player_effect(p, ET_CONFUSION)
        ? static_cast<int>(rand_0n(10))
        : door_direction(p, LS_OPENDOOR, _("Close door"), _("Which door do you want to close?"));
    if (dir == GD_NONE) {
        log_add_entry(game_log(), "%s", _("Which door are you talking about?"));
        return 0;
    }
    const position pos = pos_move(p->pos, static_cast<direction>(dir));
    map* m = current_map(p);
    if (!pos_valid(pos) || map_sobject_at(m, pos) != LS_OPENDOOR) {
        log_add_entry(game_log(), "%s", _("Huh?"));
        return 0;
    }
    // A direction that leaves the position unchanged means the player stands in the open doorway.
    if (pos_identical(pos, p->pos)) {
        log_add_entry(game_log(), "%s", _("Please step out of the doorway."));
        return 0;
    }
    if (monster* mon = map_get_monster_at(m, pos)) {
        if (monster_in_sight(mon))
            log_add_entry(game_log(), _("You cannot close the door. %s is in the way."),
                          monster_get_name_art(mon, ART_DEF, GC_NOM, true).c_str());
        else
            log_add_entry(game_log(), "%s", _("You cannot close the door. There is something in the way."));
        return 0;
    }
    // A door is never closed over items, any more than over a monster.
    if (inv_length(map_ilist_at(m, pos)->get()) > 0) {
        log_add_entry(game_log(), "%s", _("You cannot close the door. There is something in the way."));
        return 0;
    }
    map_sobject_set(m, pos, LS_CLOSEDDOOR);
    log_add_entry(game_log(), "%s", _("You close the door."));
    return 1;
}

int player_stairs_down(player* p)
{
    if (!player_movement_possible(p))
        return 0;
    // A levitating player cannot use any stairs down, and the refusal costs no turn.
    if (player_effect(p, ET_LEVITATION)) {
        log_add_entry(game_log(), "%s", _("You cannot reach the stairs."));
        return 0;
    }

    const sobject_t so = sobject_here(p);
    unsigned target = 0;
    switch (so) {
    case LS_STAIRSDOWN:
        target = p->pos.z + 1;
        break;
    case LS_ELEVATORDOWN:
        target = 11;
        break;
    case LS_CAVERNS_ENTRY:
        target = 1;
        break;
    // Without stairs, descending deliberately sets off a trapdoor or teleport trap here. Any other
    // cell returns 0 with no message.
    default: {
        const trap_t trap = map_trap_at(current_map(p), p->pos);
        if (trap == TT_TRAPDOOR || trap == TT_TELEPORT)
            return player_trap_trigger(p, trap, true);
        return 0;
    }
    }
    if (so != LS_CAVERNS_ENTRY)
        log_add_entry(game_log(), _("You climb down %s."), so_get_name(so, true, GC_ACC).c_str());

    // A burdened player slips and takes rand_1n(burden + target level) damage, so deeper targets
    // hurt more.
    if (const int burden = player_effect(p, ET_BURDENED); burden > 0) {
        log_add_entry(game_log(), "%s", _("You slip!"));
        const int amount = rand_1n(burden + static_cast<int>(target));
        player_damage_take(p, damage_new(DAM_PHYSICAL, ATT_NONE, amount, DAMO_SOBJECT, nullptr), PD_SOBJECT, so);
    }
    player_map_enter(p, game_map(morvu, target), false);
    return 1;
}

int player_stairs_up(player* p)
{
    if (!player_movement_possible(p))
        return 0;
    const sobject_t so = sobject_here(p);
    unsigned target = 0;
    switch (so) {
    case LS_STAIRSUP:
        // Stairs up lead to the level above. The elevator and the cavern exit both lead to level
        // 0.
        target = p->pos.z - 1;
        break;
    case LS_ELEVATORUP:
    case LS_CAVERNS_EXIT:
        target = 0;
        break;
    case LS_CAVERNS_ENTRY:
        log_add_entry(game_log(), "%s", _("Climb down to enter the caverns."));
        return 0;
    default:
        log_add_entry(game_log(), "%s", _("I see no stairway up here."));
        return 0;
    }
    log_add_entry(game_log(), _("You climb up %s."), so_get_name(so, true, GC_ACC).c_str());
    player_map_enter(p, game_map(morvu, target), false);
    return 1;
}

int player_building_enter(player* p)
{
    // Each building kind hands over to its own handler and returns that handler's result.
    switch (sobject_here(p)) {
    case LS_HOME:
        return building_home(p);
    case LS_VRS:
        return building_vrs(p);
    case LS_BANK:
    case LS_BANK2:
        return building_bank(p);
    case LS_DNDSTORE:
        return building_dndstore(p);
    case LS_TRADEPOST:
        return building_tradepost(p);
    case LS_SCHOOL:
        return building_school(p);
    case LS_MONASTERY:
        return building_monastery(p);
    default:
        log_add_entry(game_log(), "%s", _("There is nothing to enter here."));
        return 0;
    }
}

namespace {

// free is a cell near the throne found before the throne went, and the gnome king appears there
// only when such a cell exists.
void destroy_throne(player* p, map* m, position pos, position free)
{
    if (pos_valid(free))
        monster_new(MT_GNOME_KING, free, 0);
    log_add_entry(game_log(), _("You destroy %s."), _("the throne"));
    map_sobject_set(m, pos, LS_NONE);
    p->stats.vandalism++;
}

// p may be null when the lightning of a destroyed altar breaks the statue, and then no vandalism
// is counted.
void destroy_statue(player* p, map* m, position pos)
{
    if (rand_0n(morvu->difficulty + 1u) < 2)
        if (item* book = item_new(IT_BOOK, rand_0n(37)))
            inv_add(map_ilist_at(m, pos), book);
    log_add_entry(game_log(), _("You destroy %s."), _("the statue"));
    map_sobject_set(m, pos, LS_NONE);
    if (p)
        p->stats.vandalism++;
}

} // namespace

void sobject_destroy_at(player* p, map* m, position pos)
{
    // The free cell is sought before anything is destroyed, and only thrones and fountains use it.
    const position free = map_find_space_in(m, rect_new_sized(pos, 1), LE_MONSTER, false);
    switch (map_sobject_at(m, pos)) {
    case LS_NONE:
        return;
    case LS_ALTAR: {
        log_add_entry(game_log(), "%s", _("You destroy the altar."));
        map_sobject_set(m, pos, LS_NONE);
        p->stats.vandalism++;
        log_add_entry(game_log(), "%s", _("Lightning comes crashing down from above!"));
        // The strike does level + rand_0n(level + 25) + 25 damage: at level 5 that is 30 +
        // rand_0n(30). It is spread in a blast of radius 3, with each cell handled by
        // sobject_blast_hit.
        const int level = static_cast<int>(p->level);
        const int amount = level + static_cast<int>(rand_0n(static_cast<std::uint32_t>(level + 25))) + 25;
        damage_ptr dam = damage_new(DAM_ELECTRICITY, ATT_MAGIC, amount, DAMO_GOD, nullptr);
        area_blast(pos, 3, dam->dam_origin, sobject_blast_hit, dam.get(), nullptr, L'*', ELECTRIC_INDIGO);
        break;
    }
    case LS_THRONE:
    case LS_THRONE2:
        destroy_throne(p, m, pos, free);
        break;
    // Dead thrones and dry fountains vanish without a message and without counting vandalism.
    case LS_DEADTHRONE:
    case LS_DEADFOUNTAIN:
        map_sobject_set(m, pos, LS_NONE);
        break;
    case LS_FOUNTAIN:
        log_add_entry(game_log(), "%s", _("You destroy the fountain."));
        map_sobject_set(m, pos, LS_NONE);
        p->stats.vandalism++;
        log_add_entry(game_log(), "%s", _("A flood of water gushes forth!"));
        // The flood reaches 3 + rand_0n(2) cells out, with a duration of 0.
        flood_affect_area(pos, 3 + static_cast<int>(rand_0n(2)), LT_WATER, 0);
        if (pos_valid(free))
            monster_new(MT_WATER_LORD, free, 0);
        break;
    case LS_STATUE:
        destroy_statue(p, m, pos);
        break;
    case LS_CLOSEDDOOR:
        map_sobject_set(m, pos, LS_NONE);
        if (fov_get(p->fv.get(), pos))
            log_add_entry(game_log(), "%s", _("The door shatters!"));
        break;
    default:
        log_add_entry(game_log(), "%s", _("Somehow that did not work."));
        break;
    }
}

// Called for each cell of an altar's lightning blast, with the damage in data1; returns true when
// the cell struck something. A statue breaks first, then a monster in the cell takes its own copy
// of the damage, and a player who evades takes nothing and the call returns false.
bool sobject_blast_hit(position pos, const damage_originator&, void* data1, void*)
{
    const damage& dam = *static_cast<const damage*>(data1);
    map* m = game_map(morvu, pos.z);
    player* p = morvu->p.get();
    if (map_sobject_at(m, pos) == LS_STATUE) {
        // The statue falls to the gods' lightning, not to the player.
        destroy_statue(nullptr, m, pos);
        return true;
    }
    if (monster* mon = map_get_monster_at(m, pos)) {
        if (monster_in_sight(mon))
            log_add_entry(game_log(), _("The lightning hits %s."), monster_get_name_art(mon, ART_DEF, GC_ACC, false).c_str());
        monster_damage_take(mon, damage_copy(dam));
        return true;
    }
    // A cell with neither a statue, a monster nor the player is left alone.
    if (!pos_identical(pos, p->pos))
        return false;

    if (!player_evade(p)) {
        log_add_entry(game_log(), "%s", _("The lightning hits you!"));
        player_damage_take(p, damage_copy(dam), PD_SPELL, SP_LIT);
        return true;
    }
    if (!player_effect(p, ET_BLINDNESS))
        log_add_entry(game_log(), "%s", _("The lightning whizzes by you!"));
    return false;
}
