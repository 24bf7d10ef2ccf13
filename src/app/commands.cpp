// The command loop: keys and clicks become player actions; running, resting, travel and exploring go on here.
#include "app/commands.h"

#include <glib.h>

#include <cctype>
#include <cstring>

#include "app/input_end.h"
#include "app/settings.h"
#include "combat/combat.h"
#include "core/game.h"
#include "core/i18n.h"
#include "core/program.h"
#include "core/utils.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "dungeon/pathfinding.h"
#include "dungeon/sobject_actions.h"
#include "dungeon/traps.h"
#include "items/container.h"
#include "items/items.h"
#include "items/weapons.h"
#include "monsters/monsters.h"
#include "player/player.h"
#include "player/player_settings.h"
#include "spells/spells.h"
#include "ui/context.h"
#include "ui/display.h"
#include "ui/display_inventory.h"
#include "ui/display_player.h"
#include "ui/display_position.h"
#include "ui/display_screen.h"
#include "world/activity.h"
#include "world/world.h"

namespace {

message_log* game_log()
{
    return morvu->log.get();
}

// Looked up by direction value minus one, so a direction of 1 gives 'B'. The space fills a slot
// that is_run_key rejects, so that slot never starts a run.
constexpr char run_letters[] = "BJNH LYKU";

// The running letter of a direction: upper case for the key, lower case while running.
char run_letter(direction dir)
{
    return dir == GD_NONE || dir == GD_CURR ? '\0' : run_letters[dir - 1];
}

bool is_run_key(int key)
{
    // Keys of 128 and above, such as special keys, are rejected before isupper is called. strchr
    // would also match the terminating NUL, but isupper already excludes it.
    return key != ' ' && key < 128 && std::isupper(key) && std::strchr(run_letters, key);
}

// The description of a place ends in a space, which the log's own separator would double.
std::string without_trailing_spaces(std::string text)
{
    // For example, "a fountain " becomes "a fountain", and a text made only of spaces becomes
    // empty.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

void show_help()
{
    gchar* text = nullptr;
    if (!g_file_get_contents(morvu_helpfile.c_str(), &text, nullptr, nullptr)) {
        display_show_message(_("Error"), _("\n The help file could not be found. \n"), 0);
        return;
    }
    // On success the text belongs to this function and is freed with g_free once the message
    // closes.
    display_show_message(_("Help for the game of Morvu"), text, 1);
    g_free(text);
}

void look_around(player* p)
{
    if (player_effect(p, ET_BLINDNESS)) {
        log_add_entry(game_log(), "%s", _("You can't look around while blinded!"));
        return;
    }
    // Looking is answered in the pop-up that follows the cursor.
    display_get_new_position(p, p->pos, _("Choose a position to examine"), false, false, false, 0, false, true);
}

void wizard_restore(player* p)
{
    p->hp = static_cast<int>(p->hp_max);
    p->mp = static_cast<int>(p->mp_max);
    // The inner loop repeats for as long as player_effect_get finds one, so several effects of the
    // same kind are all removed.
    for (effect_t et : {ET_PARALYSIS, ET_CONFUSION, ET_BLINDNESS, ET_POISON, ET_TRAPPED})
        while (effect* e = player_effect_get(p, et))
            player_effect_del(p, e);
}

// Wizard commands; returns the turns taken, or -1 for a key that is none of them.
int wizard_command(player* p, int key)
{
    switch (key) {
    case '*':
        p->bank_account += 1000;
        return 0;
    case '+':
        // '+' enters the map above and does nothing on map 0. The flag passed is true only for the
        // step from map 11 to map 10, and '-' passes it only for the step from 10 to 11.
        if (p->pos.z == 0)
            return 0;
        player_map_enter(p, game_map(morvu, p->pos.z - 1), p->pos.z == 11);
        return 1;
    case '-':
        if (p->pos.z == MAP_MAX - 1)
            return 0;
        player_map_enter(p, game_map(morvu, p->pos.z + 1), p->pos.z == 10);
        return 1;
    case '&':
        wizard_restore(p);
        return 0;
    case DK_CTRL('C'):
        display_fighting_stats(p);
        return 0;
    case DK_CTRL('F'):
        morvu->fullvis = !morvu->fullvis;
        return 0;
    case DK_CTRL('T'): {
        const position target =
            display_get_new_position(p, p->pos, _("Choose a position to teleport to."), false, false, true, 0, true, false);
        // A teleport onto a monster is refused. An invalid position leaves the player where they
        // are.
        if (pos_valid(target) && map_is_monster_at(game_map(morvu, target.z), target)) {
            log_add_entry(game_log(), "%s", _("There is a monster in the way."));
            return 0;
        }
        if (pos_valid(target)) {
            // Being trapped is cleared before the jump, so the player is not left trapped at the
            // new cell.
            if (effect* trapped = player_effect_get(p, ET_TRAPPED))
                player_effect_del(p, trapped);
            p->pos = target;
        }
        return 0;
    }
    case DK_CTRL('X'):
        player_level_gain(p, 1);
        return 0;
    default:
        return -1;
    }
}

void quit_question(player* p)
{
    // Quitting goes through player_die with PD_QUIT. Answering no leaves the game running.
    if (display_get_yesno(_("Are you sure you want to quit?")))
        player_die(p, PD_QUIT, 0);
}

void save_and_leave()
{
    // If saving fails, play goes on. On success the game is destroyed and game_over, with saved
    // set, unwinds out of dispatch and mainloop.
    if (!game_save(morvu))
        return;
    morvu = game_destroy(morvu);
    throw game_over{.cause = PD_QUIT, .saved = true};
}

void wizard_question()
{
    if (morvu->wizard) {
        log_add_entry(game_log(), "%s", _("Wizard mode is already enabled."));
        return;
    }
    // Nothing in these commands clears wizard again once it is set.
    if (display_get_yesno(_("Are you sure you want to switch to Wizard mode?\nYou will not be able to switch back to normal gameplay and your score will not be counted."))) {
        morvu->wizard = true;
        log_add_entry(game_log(), "%s", _("Wizard mode has been activated."));
    }
}

void autopickup_dialogue(player* p)
{
    display_config_autopickup(p->settings.auto_pickup);
    // No value here means no item type is picked up automatically.
    if (auto types = verbose_autopickup_settings(p->settings.auto_pickup))
        log_add_entry(game_log(), _("Auto-pickup is enabled for %s."), types->c_str());
    else
        log_add_entry(game_log(), "%s", _("Auto-pickup is not enabled."));
}

int drink(player* p)
{
    const sobject_t so = map_sobject_at(game_map(morvu, p->pos.z), p->pos);
    // Declining the fountain falls through to quaffing. A quaff is counted as zero turns here,
    // whatever player_quaff does.
    if ((so == LS_FOUNTAIN || so == LS_DEADFOUNTAIN) && display_get_yesno(_("There is a fountain here, drink from it?")))
        return player_fountain_drink(p);
    player_quaff(p);
    return 0;
}

// Whether ">" leads down here: a way down, or a trap that drops the player.
bool way_down_here(const player* p)
{
    const map* m = game_map(morvu, p->pos.z);
    switch (map_sobject_at(m, p->pos)) {
    case LS_STAIRSDOWN:
    case LS_ELEVATORDOWN:
    case LS_CAVERNS_ENTRY:
        return true;
    default: {
        const trap_t trap = map_trap_at(m, p->pos);
        return trap == TT_TRAPDOOR || trap == TT_TELEPORT;
    }
    }
}

int descend(player* p)
{
    // Every building, and every place that is none, tells the player something.
    if (!way_down_here(p))
        return player_building_enter(p);
    const position from = p->pos;
    const int turns = player_stairs_down(p);
    // A teleport trap keeps the player on the level; its jump takes a turn all the same.
    return turns == 0 && !pos_identical(p->pos, from) ? 1 : turns;
}

// What the screen shows while running or travelling.
void flash_threats(player* p, const std::vector<monster*>& threats)
{
    display_flash_monsters(p, threats);
}

void paint_step(player* p)
{
    // Each step is painted and then paused briefly, so that running and travel are visible step by
    // step.
    display_paint_screen(p);
    display_nap(30);
}

// Given to the activity steps so they can flash threats, paint each step and ask whether a key is
// pending.
constexpr activity_view screen_view = {flash_threats, paint_step, display_key_pending};

int mouse_command(activity& s, player* p)
{
    // The right button is checked first. Its context menu returns turns and can also start travel
    // or exploring.
    const position right = display_get_mouse_position(DM_BUTTON3_PRESSED | DM_BUTTON3_CLICKED, static_cast<int>(p->pos.z));
    if (pos_valid(right)) {
        context_outcome then;
        const int turns = context_menu(p, right, &then);
        if (pos_valid(then.travel_to))
            activity_travel_start(s, then.travel_to);
        if (then.explore)
            activity_explore_start(s, p);
        return turns;
    }

    const position left = display_get_mouse_position(DM_BUTTON1_PRESSED | DM_BUTTON1_CLICKED, static_cast<int>(p->pos.z));
    if (!pos_valid(left))
        return 0;
    const map* m = game_map(morvu, p->pos.z);
    // A visible monster under the left click is fired at with a ranged weapon, struck if adjacent,
    // or approached one step along a ground path. A monster out of sight is treated like an empty
    // cell.
    if (const monster* mon = map_get_monster_at(m, left); mon && monster_in_sight(mon)) {
        if (p->eq_weapon && weapon_is_ranged(game_item_get(morvu, p->eq_weapon))) {
            return weapon_fire(p, left) ? 1 : 0;
        }
        if (pos_adjacent(left, p->pos))
            return player_move(p, pos_dir(p->pos, left), true);
        path_ptr route = path_find(m, p->pos, left, LE_GROUND);
        if (route && !route->steps.empty())
            return player_move(p, pos_dir(p->pos, route->steps.front()), true);
        return 0;
    }
    // Clicking elsewhere starts travel and takes no turn now; later loop passes take the steps.
    // Clicking the player's own cell does nothing.
    if (!pos_identical(left, p->pos))
        activity_travel_start(s, left);
    return 0;
}

// Carries out one command; returns the turns it took.
int dispatch(activity& s, player* p, int ch)
{
    // Movement keys are handled first. The last argument is true only while no run is going on.
    if (const direction dir = display_key_direction(ch); dir != GD_NONE)
        return player_move(p, dir, s.run_cmd == 0);
    // Wizard keys take precedence over normal ones. A result of -1 means the key was not a wizard
    // command, and normal handling goes on.
    if (morvu->wizard)
        if (const int turns = wizard_command(p, ch); turns >= 0)
            return turns;

    switch (ch) {
    case '.':
    case '5':
    case DK_B2:
        // Waiting takes exactly one turn.
        return 1;
    case ':':
        log_add_entry(game_log(), "%s", without_trailing_spaces(map_pos_examine(p->pos)).c_str());
        return 0;
    case ';':
        look_around(p);
        return 0;
    case ',':
        player_pickup(p);
        return 0;
    case '?':
    case DK_F1:
        show_help();
        return 0;
    case '>':
        return descend(p);
    case '<':
        return player_stairs_up(p);
    case '$':
        log_add_entry(game_log(), _("There is %s gold on your bank account."), int2str(static_cast<int>(p->bank_account)).c_str());
        return 0;
    case '\\':
        if (auto known = player_item_identified_list(p))
            display_show_message(_("Identified items"), *known, 0);
        else
            log_add_entry(game_log(), "%s", _("You have not discovered any item yet."));
        return 0;
    case 'a':
        // A cancelled spell list tells nothing.
        return spell_cast_previous(p);
    case 'A':
        return player_altar_desecrate(p);
    case 'c':
        return spell_cast_new(p);
    case 'C':
        return player_door_close(p);
    case 'd':
        player_drop(p);
        return 0;
    case 'D':
        // When container_untrap handles the command, no turn is counted and no floor trap is
        // tried.
        if (container_untrap(p))
            return 0;
        return trap_disarm(p);
    case 'e':
        activity_explore_start(s, p);
        return 0;
    case 'f':
        return weapon_fire(p, pos_invalid) ? 1 : 0;
    case 'F':
        return player_fountain_wash(p);
    case 'i':
        player_inventory(p);
        return 0;
    case 'o':
        // 'o' opens a container when one lies on the player's cell, otherwise a door. Opening a
        // container counts no turn here.
        if (inv_length_filtered(map_ilist_at(game_map(morvu, p->pos.z), p->pos)->get(), item_filter_container) > 0) {
            container_open(p, nullptr, nullptr);
            return 0;
        }
        return player_door_open(p, GD_NONE);
    case 'p':
        return player_altar_pray(p);
    case 'P':
        if (p->outstanding_taxes)
            log_add_entry(game_log(), _("You presently owe %d gold in taxes."), p->outstanding_taxes);
        else
            log_add_entry(game_log(), "%s", _("You do not owe any taxes."));
        return 0;
    case 'q':
        return drink(p);
    case 'r':
        player_read(p);
        return 0;
    case 'R':
        return player_throne_pillage(p);
    case 's':
        player_search(p);
        return 0;
    case 'S':
        return player_throne_sit(p);
    case 't':
        player_throw(p);
        return 0;
    case 'T':
        player_take_off(p);
        return 0;
    case 'v': {
        const position target = display_get_new_position(p, s.last_destination, _("Choose a destination to travel to."),
                                                         false, false, true, 0, true, false);
        if (pos_valid(target))
            activity_travel_start(s, target);
        else
            log_add_entry(game_log(), "%s", _("Aborted."));
        return 0;
    }
    case 'V':
        // 'V' only resumes a known destination on the current map. Setting s.travel makes the next
        // loop pass step toward it.
        if (pos_valid(s.last_destination) && s.last_destination.z == p->pos.z)
            s.travel = s.last_destination;
        else
            log_add_entry(game_log(), "%s", _("No travel destination known."));
        return 0;
    case 'W':
        player_equip(p);
        return 0;
    case 'x':
        weapon_swap(p);
        return 0;
    case DK_TAB:
        player_paperdoll(p);
        return 0;
    case DK_CTRL('A'):
        autopickup_dialogue(p);
        return 0;
    case DK_CTRL('D'):
        display_show_message(_("Discovered landmarks"), player_sobjmem_text(p), 5);
        return 0;
    case DK_CTRL('L'):
    case DK_RESIZE:
        display_clear();
        return 0;
    case DK_ALT_ENTER:
        config.fullscreen = !config.fullscreen;
        display_toggle_fullscreen(false);
        return 0;
    case DK_CTRL('P'):
        configure_defaults(morvu_inifile.c_str());
        return 0;
    case DK_CTRL('Q'):
        quit_question(p);
        return 0;
    case DK_CTRL('R'):
        display_show_history(game_log(), _("Message history"));
        return 0;
    case DK_CTRL('S'):
        // save_and_leave throws on success, so the return below is reached only when saving
        // failed.
        save_and_leave();
        return 0;
    case DK_CTRL('V'):
        log_add_entry(game_log(), _("Morvu version %s, built on %s."), morvu_version, __DATE__);
        return 0;
    case DK_CTRL('W'):
        wizard_question();
        return 0;
    case DK_MOUSE:
        return mouse_command(s, p);
    default:
        return 0;
    }
}

// Reads the next command key, with the run and rest prefixes.
int read_command(activity& s, player* p)
{
    int ch = display_getch(nullptr);
    // '/' or 'g' reads a second key. A direction becomes its upper-case run letter, '5' or DK_B2
    // becomes 'w', and any other key is taken on its own.
    if (ch == '/' || ch == 'g') {
        const int second = display_getch(nullptr);
        if (const direction dir = display_key_direction(second); dir != GD_NONE)
            ch = run_letter(dir);
        else if (second == '5' || second == DK_B2)
            ch = 'w';
        else
            ch = second;
    }
    if (ch == 'w') {
        // Resting starts the rest activity and is returned as '.', so the first turn of waiting is
        // taken now.
        activity_rest_start(s);
        return '.';
    }
    if (is_run_key(ch)) {
        // An upper-case run letter starts a run and is passed on in lower case, so 'L' becomes 'l'
        // for dispatch.
        ch = std::tolower(ch);
        activity_run_start(s, p, ch);
    }
    return ch;
}

} // namespace

void mainloop()
{
    activity s;
    // The loop ends when morvu is unset or input has ended. A thrown game_over also leaves it.
    while (morvu) {
        player* p = morvu->p.get();
        display_paint_screen(p);

        int moves_count = 0;
        int ch = 0;
        // Travel goes first, then exploring, then a run's next key. Only when none of these is
        // active is a new key read. Travel and exploring count their own turns and leave ch at 0,
        // so dispatch is skipped.
        if (pos_valid(s.travel)) {
            moves_count = activity_travel_step(s, p, screen_view);
        } else if (s.exploring) {
            moves_count = activity_explore_step(s, p, screen_view);
        } else if (s.run_cmd) {
            ch = activity_next_key(s, p);
        } else {
            ch = read_command(s, p);
            if (input_ended())
                return;
            // A new command: what hurts on is told again.
            p->poison_told = false;
        }
        if (ch)
            moves_count = dispatch(s, p, ch);

        // Recorded before the turns are played, so activity_continue learns whether this pass took
        // no turn.
        const bool no_move = moves_count == 0;
        s.was_attacked = false;
        if (moves_count) {
            // The turns are played at once. The attacked flag is copied into s and reset, so each
            // pass sees only the attacks from its own turns.
            player_make_move(p, moves_count, false, nullptr);
            s.was_attacked = p->attacked;
            p->attacked = false;
        }
        // Field of view is refreshed on every pass, including passes that took no turn, before the
        // activity decides whether to continue.
        player_update_fov(p);
        activity_continue(s, p, no_move, screen_view);
    }
}
