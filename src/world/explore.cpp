// Breadth-first walks over the player's memory of a level, and what stops exploring it.
#include "world/explore.h"

#include "core/i18n.h"
#include "dungeon/fov.h"
#include "dungeon/map.h"
#include "dungeon/sobjects.h"
#include "player/player.h"

namespace {

// A cell counts only by what the player remembers of it. Its terrain must be passable and must not
// be fire or a gas cloud. A remembered trap bars the cell unless over_traps is set. Its fixture
// must then be passable or a closed door.
bool walkable(const player* p, position pos, bool over_traps)
{
    const player_tile_memory& cell = p->memory[pos.z][pos.y][pos.x];
    if (!mt_is_passable(cell.type) || cell.type == LT_FIRE || cell.type == LT_CLOUD || (cell.trap != TT_NONE && !over_traps))
        return false;
    return so_is_passable(cell.sobject) || cell.sobject == LS_CLOSEDDOOR;
}

// This is a breadth-first walk from the player over the eight neighbours of each cell, where a
// diagonal step costs one, as a straight one does. Distances are only for the player's own level,
// since dist has no z. When the player's position is invalid, every cell is left
// explore_unreached.
void distances(const player* p, explore_map& out, bool over_traps)
{
    for (auto& row : out.dist)
        row.fill(explore_map::explore_unreached);
    out.from = p->pos;
    if (!pos_valid(p->pos))
        return;
    // A queue of cells in order of distance; each cell enters it once.
    std::array<position, MAP_MAX_X * MAP_MAX_Y> queue;
    std::size_t head = 0, tail = 0;
    // Marking the start before it is queued keeps it from being entered again as the neighbour of
    // a later cell.
    out.dist[p->pos.y][p->pos.x] = 0;
    queue[tail++] = p->pos;
    while (head < tail) {
        const position at = queue[head++];
        const std::int16_t next = static_cast<std::int16_t>(out.at(at) + 1);
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) {
                const position to = pos_new(at.x + dx, at.y + dy, at.z);
                // The reached test before the cell is marked is what lets each cell enter the
                // queue once, so a queue of one slot per cell of a level never overflows.
                if ((dx == 0 && dy == 0) || !pos_valid(to) || out.reached(to) || !walkable(p, to, over_traps))
                    continue;
                out.dist[to.y][to.x] = next;
                queue[tail++] = to;
            }
    }
}

} // namespace

bool explore_walkable(const player* p, position pos)
{
    return walkable(p, pos, false);
}

void explore_distances(const player* p, explore_map& out)
{
    distances(p, out, false);
}

// This repeats the walk with known traps allowed, on a local map, so the caller's distances stay
// untouched. The answer is only whether a frontier that is not spent then turns up.
bool explore_beyond_traps(const player* p, const explore_cells* spent)
{
    explore_map d;
    distances(p, d, true);
    return pos_valid(explore_frontier(p, d, spent));
}

// From the target, the walk steps back to any neighbour one step nearer until it stands at
// distance 1. For example, target 3 goes to a neighbour at 2, then to one at 1, and the direction
// from the start to that cell is returned. Breadth-first distances ensure such a neighbour always
// exists.
direction explore_first_step(const explore_map& d, position target)
{
    if (!pos_valid(target) || target.z != d.from.z || !d.reached(target) || d.at(target) == 0)
        return GD_NONE;
    // Back along falling distances to the cell one step from the start.
    position at = target;
    while (d.at(at) > 1) {
        const std::int16_t want = static_cast<std::int16_t>(d.at(at) - 1);
        position back = pos_invalid;
        // The outer loop ends as soon as back is found, and the inner break ends the row, so the
        // first neighbour in row order wins.
        for (int dy = -1; dy <= 1 && !pos_valid(back); dy++)
            for (int dx = -1; dx <= 1; dx++) {
                const position n = pos_new(at.x + dx, at.y + dy, at.z);
                if (pos_valid(n) && d.at(n) == want) {
                    back = n;
                    break;
                }
            }
        at = back;
    }
    return pos_dir(d.from, at);
}

// The scan keeps only cells that are strictly nearer, so among equal distances the first in row
// order wins: the lowest y, then the lowest x. A never-seen neighbour is one whose remembered type
// is LT_NONE. Neighbours off the edge of the map are ignored.
position explore_frontier(const player* p, const explore_map& d, const explore_cells* spent)
{
    const auto& known = p->memory[d.from.z];
    position best = pos_invalid;
    std::int16_t best_dist = 0;
    for (int y = 0; y < MAP_MAX_Y; y++)
        for (int x = 0; x < MAP_MAX_X; x++) {
            const std::int16_t dist = d.dist[y][x];
            // Unreached cells and cells no nearer than the best are skipped before the costlier
            // test of the spent bit and the neighbours.
            if (dist < 0 || (pos_valid(best) && dist >= best_dist))
                continue;
            const position pos = pos_new(x, y, d.from.z);
            if (spent && (*spent)[d.from.z][explore_cell_index(pos)])
                continue;
            bool beside_unknown = false;
            for (int dy = -1; dy <= 1 && !beside_unknown; dy++)
                for (int dx = -1; dx <= 1; dx++) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < MAP_MAX_X && ny < MAP_MAX_Y && known[ny][nx].type == LT_NONE) {
                        beside_unknown = true;
                        break;
                    }
                }
            if (beside_unknown) {
                best = pos;
                best_dist = dist;
            }
        }
    return best;
}

bool explore_sight(const player* p, position pos)
{
    const player_tile_memory& cell = p->memory[pos.z][pos.y][pos.x];
    if (cell.item != IT_NONE)
        return true;
    return cell.sobject != LS_NONE && cell.sobject != LS_OPENDOOR && cell.sobject != LS_CLOSEDDOOR;
}

// This works on the current level only, and needs a field of view and a valid position. Because
// looked keeps its bits for the whole game, each sight makes news only once.
bool explore_look(const player* p, explore_cells& looked)
{
    if (!p->fv || !pos_valid(p->pos))
        return false;
    bool news = false;
    for (int y = 0; y < MAP_MAX_Y; y++)
        for (int x = 0; x < MAP_MAX_X; x++) {
            const position pos = pos_new(x, y, p->pos.z);
            const std::size_t cell = explore_cell_index(pos);
            if (looked[pos.z][cell] || !fov_get(p->fv.get(), pos) || !explore_sight(p, pos))
                continue;
            looked[pos.z].set(cell);
            news = true;
        }
    return news;
}

// Only the start has distance 0. So if the nearest frontier is the cell the player stands on, it
// is spent and the search runs once more, and the loop runs at most twice.
position explore_next_frontier(const player* p, const explore_map& d, explore_cells& spent)
{
    position frontier = explore_frontier(p, d, &spent);
    while (pos_valid(frontier) && d.at(frontier) == 0) {
        spent[frontier.z].set(explore_cell_index(frontier));
        frontier = explore_frontier(p, d, &spent);
    }
    return frontier;
}

// Unreached cells are ranked at MAP_MAX_X * MAP_MAX_Y, beyond any walked distance. They are
// returned only when no reached way down is known. Ties go to the first cell in row order.
position explore_way_down(const player* p, const explore_map& d)
{
    position best = pos_invalid;
    int best_dist = 0;
    for (int y = 0; y < MAP_MAX_Y; y++)
        for (int x = 0; x < MAP_MAX_X; x++) {
            const sobject_t so = p->memory[d.from.z][y][x].sobject;
            if (so != LS_STAIRSDOWN && so != LS_CAVERNS_ENTRY && so != LS_ELEVATORDOWN)
                continue;
            // Cells out of reach come after every reached one.
            const int dist = d.dist[y][x] >= 0 ? d.dist[y][x] : MAP_MAX_X * MAP_MAX_Y;
            if (!pos_valid(best) || dist < best_dist) {
                best = pos_new(x, y, d.from.z);
                best_dist = dist;
            }
        }
    return best;
}

// The threshold is below half of the maximum, computed in long so that doubling cannot overflow.
// With a maximum of 20, 9 hit points refuses (18 < 20) and 10 does not. With a maximum of 21, 10
// refuses (20 < 21).
const char* explore_refusal(const player* p)
{
    if (2 * static_cast<long>(p->hp) < static_cast<long>(player_get_hp_max(p)))
        return _("Your hit points are low: you stop exploring.");
    if (player_effect(p, ET_CONFUSION))
        return _("You are too confused to explore.");
    return nullptr;
}
