// Running, resting, travel and exploring across the passes of a command loop.
#include "world/activity.h"

#include <iterator>

#include "core/ask.h"
#include "core/game.h"
#include "core/i18n.h"
#include "core/utils.h"
#include "dungeon/map.h"
#include "dungeon/pathfinding.h"
#include "dungeon/sobjects.h"
#include "player/player.h"

namespace {

void show_threats(const activity_view& view, player* p, const std::vector<monster*>& threats)
{
    // Each view callback is optional and is skipped when unset.
    if (view.threats_seen)
        view.threats_seen(p, threats);
}

void show_step(const activity_view& view, player* p)
{
    if (view.stepped)
        view.stepped(p);
}

void tell(const char* text)
{
    // Passed through "%s" so that the text is never read as a format string.
    log_add_entry(morvu->log.get(), "%s", text);
}

// What was logged since the turn and open text noted before the step: the log closes
// its open text into an entry at every new turn.
std::string logged_since(const activity& s)
{
    const message_log* log = morvu->log.get();
    std::string text;
    const auto add = [&](std::uint32_t gtime, const std::string& message) {
        // An entry from the noted turn gives only what follows the noted open text: noted "You
        // hit." and later "You hit. You open the door." give " You open the door."
        if (gtime == s.log_turn && message.starts_with(s.log_text))
            text += message.substr(s.log_text.size());
        else if (gtime >= s.log_turn)
            text += " " + message;
    };
    auto first = log->entries.end();
    // Walks back over the trailing entries from the noted turn onward; this relies on entries
    // being kept in turn order.
    while (first != log->entries.begin() && std::prev(first)->gtime >= s.log_turn)
        --first;
    for (auto it = first; it != log->entries.end(); ++it)
        add(it->gtime, it->message);
    // Text still open in the log's buffer is counted the same way.
    add(log->gtime, log->buffer);
    return text;
}

// Whether the step told more than what it says of itself: the door it opened, the fixture it stands on.
bool step_told_news(const activity& s)
{
    std::string text = logged_since(s);
    for (const std::string& own : s.step_texts)
        if (const auto at = text.find(own); !own.empty() && at != std::string::npos)
            text.erase(at, own.size());
    return text.find_first_not_of(' ') != std::string::npos;
}

// What a step tells of itself, to be told apart from news: the door it opens on the
// way, and what lies where it ends, which exploring has shown before.
void note_step_texts(activity& s, const player* p, direction dir)
{
    const map* m = game_map(morvu, p->pos.z);
    const position to = pos_move(p->pos, dir);
    s.step_texts.clear();
    // The door text is expected only when the square being entered holds a closed door.
    if (pos_valid(to) && map_sobject_at(m, to) == LS_CLOSEDDOOR)
        s.step_texts.emplace_back(_("You open the door."));
}

void note_arrival_texts(activity& s, const player* p)
{
    const map* m = game_map(morvu, p->pos.z);
    if (auto items = map_inv_description(m, p->pos, true, nullptr))
        s.step_texts.push_back(std::move(*items));
    if (const sobject_t so = map_sobject_at(m, p->pos); so != LS_NONE)
        s.step_texts.push_back(strf(_("You see %s here."), so_get_name(so, false, GC_ACC).c_str()));
}

void explore_stop(activity& s)
{
    s.exploring = false;
    s.explore_stepped = false;
}

// Nothing is left to explore: told, with a journey offered to the way down.
void explore_finished(activity& s, player* p, const explore_map& d)
{
    explore_stop(s);
    // The player decides whether to cross or disarm a trap.
    if (explore_beyond_traps(p, &s.explored.spent)) {
        tell(_("The way on leads over a known trap."));
        return;
    }
    tell(_("Nothing left to explore here."));
    const position down = explore_way_down(p, d);
    if (pos_valid(down) && !pos_identical(down, p->pos) && ask_yesno(_("Travel to the way down?")))
        activity_travel_start(s, down);
}

// After the turns of a step: whether exploring goes on.
void explore_continue(activity& s, player* p, bool no_move, const activity_view& view)
{
    // Only a step taken by activity_explore_step is judged here.
    if (!s.explore_stepped)
        return;
    s.explore_stepped = false;
    // Whatever is in view when exploring stops has been shown.
    const bool sights = explore_look(p, s.explored.looked);
    if (no_move || s.was_attacked || sights || step_told_news(s)) {
        explore_stop(s);
        return;
    }
    const auto threats = player_visible_threats(p, false);
    if (!threats.empty()) {
        show_threats(view, p, threats);
        explore_stop(s);
        return;
    }
    if (const char* refusal = explore_refusal(p)) {
        tell(refusal);
        explore_stop(s);
        return;
    }
    // A pressed key interrupts exploring.
    if (view.key_pressed && view.key_pressed())
        explore_stop(s);
}

bool resting_done(const activity& s, const player* p)
{
    // The time limit set when resting began ends the rest regardless of health.
    if (morvu->gtime >= s.end_resting)
        return true;
    // Both hit points and mana must be at their maximum.
    const bool healthy = p->hp >= static_cast<int>(player_get_hp_max(p)) && p->mp >= static_cast<int>(player_get_mp_max(p));
    const bool troubled = player_effect(p, ET_CONFUSION) || player_effect(p, ET_PARALYSIS) || player_effect(p, ET_DIZZINESS)
        || player_effect(p, ET_BLINDNESS);
    return healthy && !troubled;
}

} // namespace

bool adjacent_corridor(position pos, char move)
{
    direction a = GD_CURR, b = GD_CURR;
    switch (move) {
    // A straight move checks the two diagonal neighbours on its sides, and a diagonal move the two
    // straight neighbours on its sides; h checks NW and SW, y checks W and N.
    case 'h': a = GD_NW; b = GD_SW; break;
    case 'l': a = GD_NE; b = GD_SE; break;
    case 'k': a = GD_NW; b = GD_NE; break;
    case 'j': a = GD_SW; b = GD_SE; break;
    case 'y': a = GD_WEST; b = GD_NORTH; break;
    case 'u': a = GD_EAST; b = GD_NORTH; break;
    case 'b': a = GD_WEST; b = GD_SOUTH; break;
    case 'n': a = GD_EAST; b = GD_SOUTH; break;
    default: break;
    }
    const map* m = game_map(morvu, pos.z);
    for (direction d : {a, b}) {
        const position n = pos_move(pos, d);
        if (pos_valid(n) && mt_is_passable(map_tiletype_at(m, n)))
            return true;
    }
    return false;
}

void activity_travel_start(activity& s, position target)
{
    s.travel = target;
    s.last_destination = target;
}

int activity_travel_step(activity& s, player* p, const activity_view& view)
{
    // Being attacked or changing level ends travel without a move.
    if (s.was_attacked || s.travel.z != p->pos.z) {
        s.travel = pos_invalid;
        return 0;
    }
    const auto threats = player_visible_threats(p, false);
    if (!threats.empty()) {
        show_threats(view, p, threats);
        s.travel = pos_invalid;
        return 0;
    }
    if (pos_adjacent(s.travel, p->pos)) {
        // The last square is stepped onto directly, and both the target and the remembered
        // destination are cleared.
        const int turns = player_move(p, pos_dir(p->pos, s.travel), true);
        s.travel = s.last_destination = pos_invalid;
        return turns;
    }
    // The route is planned anew at every step, from what the player now knows.
    const position next = path_first_step(game_map(morvu, p->pos.z), p->pos, s.travel, LE_GROUND);
    // No route, or a route that does not leave the current square, ends travel.
    if (!pos_valid(next) || pos_identical(next, p->pos)) {
        s.travel = pos_invalid;
        return 0;
    }
    const int turns = player_move(p, pos_dir(p->pos, next), true);
    if (turns)
        show_step(view, p);
    else
        s.travel = pos_invalid;
    return turns;
}

void activity_explore_start(activity& s, player* p)
{
    s.exploring = true;
    s.explore_stepped = false;
    // Frontiers are spent for one run: what showed nothing then may show more now.
    if (pos_valid(p->pos))
        s.explored.spent[p->pos.z].reset();
    // Marks what is already in view as looked at, so the first step does not stop on sights that
    // were there from the start.
    explore_look(p, s.explored.looked);
}

int activity_explore_step(activity& s, player* p, const activity_view& view)
{
    s.explore_stepped = false;
    const auto threats = player_visible_threats(p, false);
    if (!threats.empty()) {
        show_threats(view, p, threats);
        explore_stop(s);
        return 0;
    }
    if (const char* refusal = explore_refusal(p)) {
        tell(refusal);
        explore_stop(s);
        return 0;
    }
    explore_map d;
    explore_distances(p, d);
    const position frontier = explore_next_frontier(p, d, s.explored.spent);
    if (!pos_valid(frontier)) {
        explore_finished(s, p, d);
        return 0;
    }
    // The log's turn and open text are noted before moving, so logged_since sees only what the
    // step adds.
    s.log_turn = morvu->log->gtime;
    s.log_text = morvu->log->buffer;
    const direction dir = explore_first_step(d, frontier);
    note_step_texts(s, p, dir);
    const int turns = player_move(p, dir, true);
    if (!turns) {
        explore_stop(s);
        return 0;
    }
    note_arrival_texts(s, p);
    s.explore_stepped = true;
    show_step(view, p);
    return turns;
}

void activity_rest_start(activity& s)
{
    s.run_cmd = '.';
    // A rest lasts MOBUL turns at most and may end earlier once resting_done holds.
    s.end_resting = morvu->gtime + MOBUL;
}

void activity_run_start(activity& s, player* p, int letter)
{
    s.run_cmd = letter;
    // Records whether side openings are already there, so running stops only when a new one
    // appears.
    s.adj_corr = adjacent_corridor(p->pos, static_cast<char>(letter));
}

int activity_next_key(activity& s, player* p)
{
    // Openings are checked again before each step, so activity_continue can compare them with
    // those after the step.
    if (s.run_cmd && s.run_cmd != '.')
        s.adj_corr = adjacent_corridor(p->pos, static_cast<char>(s.run_cmd));
    return s.run_cmd;
}

void activity_continue(activity& s, player* p, bool no_move, const activity_view& view)
{
    if (s.exploring)
        explore_continue(s, p, no_move, view);
    if (!s.run_cmd)
        return;
    if (no_move || s.was_attacked) {
        s.run_cmd = 0;
        return;
    }
    const bool resting = s.run_cmd == '.';
    // The flag also tells player_visible_threats whether the player is resting.
    const auto threats = player_visible_threats(p, resting);
    if (!threats.empty()) {
        show_threats(view, p, threats);
        s.run_cmd = 0;
        return;
    }
    if (resting) {
        if (resting_done(s, p))
            s.run_cmd = 0;
        return;
    }
    // Confusion, or a side opening that appears where there was none before the step, ends the
    // run.
    if (player_effect(p, ET_CONFUSION) || (!s.adj_corr && adjacent_corridor(p->pos, static_cast<char>(s.run_cmd)))) {
        s.run_cmd = 0;
        return;
    }
    show_step(view, p);
}
