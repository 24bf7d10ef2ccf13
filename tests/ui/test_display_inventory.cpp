// The item window, the scrolling of lists with header rows and the auto-pickup
// dialogue, on a virtual terminal.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "items/inventory.h"
#include "items/items.h"
#include "items/potions.h"
#include "items/weapons.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "ui/display_inventory.h"
#include "ui/virtual_terminal.h"

namespace {

// Takes the player from the game fixture, keeps a list owned by the test and a 24 by 80 virtual
// terminal by default. Tests that need another size call open again.
class ItemWindow : public game_test {
protected:
    void SetUp() override
    {
        game_test::SetUp();
        p = morvu->p.get();
        open();
    }
    void TearDown() override
    {
        // The terminal is dropped before the list is destroyed and before the base fixture tears
        // down the game.
        term.reset();
        inv_destroy(&inv, false);
        game_test::TearDown();
    }

    void open(int lines = 24, int cols = 80)
    {
        // The old terminal is released before the new one is built, so two never exist at once.
        term.reset();
        virtual_terminal::options o;
        o.lines = lines;
        o.cols = cols;
        term = std::make_unique<virtual_terminal>(o);
    }

    // Fills the list from a layout such as "3P2W": counts of potions (P),
    // scrolls (S) and weapons (W), each item of its own kind, in that order.
    void fill(const std::string& layout)
    {
        // Digits build a count, so "13P" adds thirteen potions. Each letter then adds that many
        // items with subtypes 0, 1, 2 and so on, and resets the count. A letter with no digits
        // before it adds nothing. Any letter other than P or S gives weapons.
        unsigned count = 0;
        for (char c : layout) {
            if (c >= '0' && c <= '9') {
                count = count * 10 + static_cast<unsigned>(c - '0');
                continue;
            }
            const item_t type = c == 'P' ? IT_POTION : c == 'S' ? IT_SCROLL : IT_WEAPON;
            for (unsigned i = 0; i < count; i++)
                inv_add(&inv, item_new(type, i));
            count = 0;
        }
    }

    std::string name(const item* it) const
    {
        // Names the item as the player knows it, in the nominative, so the text matches what the
        // window prints and can be searched for on screen.
        return item_describe_gc(it, player_item_known(p, it), false, false, GC_NOM);
    }
    std::string name_at(unsigned idx) const { return name(inv_get(inv.get(), idx)); }

    // The screen row of the selection bar in the item window, or -1.
    static int selected_row(const screen_snapshot& s)
    {
        // Body rows start at 3, under the top border on row 2. Column 4 carries the bar's colour,
        // which is either of two pairs.
        for (int y = 3; y < LINES; y++)
            if (s.at(y, 4).pair == pair_of(MAGENTA_2) || s.at(y, 4).pair == pair_of(GREY50_2))
                return y;
        return -1;
    }

    player* p = nullptr;
    inventory_ptr inv;
    std::unique_ptr<virtual_terminal> term;
};

// Curr is the selection's 1-based row within the view. Home giving offset 0 and curr 1 shows this,
// and a plain end of 20 items at offset 10, curr 10 is the twentieth item.
struct scroll_case {
    const char* what;
    const char* layout; // empty: a plain list of 20 rows
    unsigned offset, curr;
    void (*move)(list_scroll_state*, const inventory*);
    unsigned want_offset, want_curr;
};

} // namespace

// A 22-line screen gives list windows a body of 10 rows.
TEST_F(ItemWindow, ScrollingKeepsHeaderRowsInView)
{
    using st = list_scroll_state;
    // Wraps each scroll function in one signature so the table can hold them. Up, page up and home
    // need only the state.
    const auto down = [](st* s, const inventory* i) { lss_down(s, i, nullptr); };
    const auto end = [](st* s, const inventory* i) { lss_end(s, i, nullptr); };
    const auto page_down = [](st* s, const inventory* i) { lss_page_down(s, i, nullptr); };
    const auto page_up = [](st* s, const inventory*) { lss_page_up(s); };
    const auto up = [](st* s, const inventory*) { lss_up(s); };
    const auto home = [](st* s, const inventory*) { lss_home(s); };
    const scroll_case cases[] = {
        // 8 potions fill 9 rows; the scroll header would need 2 more.
        {"down onto a new type shows its header and item", "8P3S", 0, 8, down, 1, 8},
        {"down on the last item", "8P3S", 2, 9, down, 2, 9},
        {"down from a full page onto a header scrolls by two", "13P2S", 3, 10, down, 5, 9},
        {"end", "13P2S", 0, 4, end, 6, 9},
        {"page down from the top row goes to the bottom row", "8P3S", 0, 1, page_down, 0, 8},
        {"page down keeps the distance from the bottom", "20P", 0, 4, page_down, 9, 5},
        {"page down past the end selects the last item", "13P2S", 0, 4, page_down, 6, 9},
        {"page up keeps the row", "20P", 9, 5, page_up, 0, 5},
        {"page up from the bottom row goes to the top row", "20P", 9, 10, page_up, 9, 1},
        {"up at the top scrolls", "20P", 2, 1, up, 1, 1},
        {"home", "13P2S", 6, 5, home, 0, 1},
        {"plain: end", "", 0, 1, end, 10, 10},
        {"plain: down at the bottom", "", 0, 10, down, 1, 10},
        {"plain: page down", "", 0, 4, page_down, 10, 4},
    };
    open(22, 80);
    for (const scroll_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a fresh list. Plain cases still fill 20 weapons for the length,
        // but pass a null list so no header rows are counted.
        inv_destroy(&inv, false);
        const bool plain = !*c.layout;
        fill(plain ? "20W" : c.layout);
        const inventory* list = plain ? nullptr : inv.get();
        const unsigned len = inv_length(inv.get());

        list_scroll_state s;
        lss_init(&s, len, 10);
        s.offset = c.offset;
        s.curr = c.curr;
        // Recalculating before the move and checking curr proves the starting position was already
        // valid, so any change comes from the move alone.
        lss_recalc(&s, list, nullptr, len, 12);
        ASSERT_EQ(s.curr, c.curr) << "the starting row is visible";
        c.move(&s, list);
        lss_recalc(&s, list, nullptr, len, 12);
        EXPECT_EQ(s.offset, c.want_offset);
        EXPECT_EQ(s.curr, c.want_curr);
        // Whatever the move, the visible rows never exceed the 10-row body.
        EXPECT_LE(s.maxvis, 10u);
    }
}

TEST_F(ItemWindow, ScrollStateOfShortEmptyAndShrinkingLists)
{
    open(22, 80);
    // 7 potions and 2 scrolls need 11 rows: the first header is left out.
    fill("7P2S");
    list_scroll_state s;
    lss_init(&s, 9, 10);
    // The 9 items take 9 of 10 rows. Keeping only the scrolls' header fits, so the first-range
    // count is 1 and the whole list has 2.
    EXPECT_TRUE(lss_suppress_first_header(&s, inv.get(), nullptr, 10));
    EXPECT_FALSE(lss_suppress_at(inv.get(), nullptr, 0, 9, 11));
    EXPECT_EQ(count_headers_in_range(inv.get(), nullptr, 0, 10, true), 1u);
    EXPECT_EQ(count_headers_in_range(inv.get(), nullptr, 0, 100, false), 2u);
    // Starting at index 3, the middle of the potions, only the scrolls' header lies ahead.
    EXPECT_EQ(count_headers_in_range(inv.get(), nullptr, 3, 100, false), 1u) << "no header above a type's middle";
    EXPECT_EQ(find_last_page_offset(&s, inv.get(), nullptr), 0u);
    lss_recalc(&s, inv.get(), nullptr, 9, 12);
    EXPECT_EQ(s.maxvis, 10u);
    EXPECT_EQ(s.max_item_vis, 9u);

    // A shrinking plain list keeps the selected item while the view moves up.
    lss_init(&s, 20, 10);
    // The view holds 10 rows, so a 20-item list's last page starts at 10. Two ups then move the
    // selection from 12 to 10 at the top row.
    lss_scroll_to(&s, nullptr, nullptr, 12);
    EXPECT_EQ(s.offset, 10u) << "a target below the view on the last page shows the last page";
    lss_up(&s);
    lss_up(&s);
    ASSERT_EQ(lss_selected(&s), 10u);
    // Shrinking to 15 items moves the view to offset 5, the last full page, while item 10 stays
    // selected.
    lss_recalc(&s, nullptr, nullptr, 15, 12);
    EXPECT_EQ(s.offset, 5u);
    EXPECT_EQ(lss_selected(&s), 10u);
    lss_scroll_to(&s, nullptr, nullptr, 15);
    EXPECT_EQ(lss_selected(&s), 10u) << "beyond the end: ignored";
    // Offset 2 with curr 1 puts item 2 on the top row.
    lss_scroll_to(&s, nullptr, nullptr, 2);
    EXPECT_EQ(s.offset, 2u);
    EXPECT_EQ(s.curr, 1u);

    // An empty list has no selected item, whatever key is pressed.
    lss_init(&s, 0, 10);
    // Every scroll key counts as handled even with nothing to select. Only a non-scroll key like
    // 'x' returns false.
    for (int key : {KEY_DOWN, KEY_UP, KEY_END, KEY_HOME, KEY_NPAGE, KEY_PPAGE})
        EXPECT_TRUE(list_handle_scroll_key(&s, key, nullptr, nullptr));
    lss_recalc(&s, nullptr, nullptr, 0, 12);
    EXPECT_FALSE(lss_selected(&s).has_value());
    EXPECT_EQ(s.offset, 0u);
    EXPECT_FALSE(list_handle_scroll_key(&s, 'x', nullptr, nullptr));
}

// Escape gives null, and Down then Enter gives item 1. The first click selects item 2's row and
// the second click chooses it. A null list returns null at once and leaves no window open.
TEST_F(ItemWindow, ChooserReturnsTheSelectedItemUnlessEscaped)
{
    fill("3W");
    term->input({key(DK_ESCAPE)});
    EXPECT_EQ(display_inventory("Choose", p, &inv, nullptr, false, false, false, nullptr), nullptr);

    term->input({key(KEY_DOWN), key('\n')});
    EXPECT_EQ(display_inventory("Choose", p, &inv, nullptr, false, false, false, nullptr), inv_get(inv.get(), 1));

    // A click selects a row; a click on the selected row chooses it.
    const screen_snapshot s = term->last();
    const int row = s.find_row(name_at(2));
    ASSERT_GE(row, 0);
    term->input({press(10, row), press(10, row)});
    EXPECT_EQ(display_inventory("Choose", p, &inv, nullptr, false, false, false, nullptr), inv_get(inv.get(), 2));

    inventory_ptr none;
    EXPECT_EQ(display_inventory("Choose", p, &none, nullptr, false, false, false, nullptr), nullptr);
    EXPECT_TRUE(windows.empty());
}

// The first snapshot is the first draw. Its body of 12 rows holds a header, 2 potions, another
// header and 8 weapons, so 4 weapons are below the view.
TEST_F(ItemWindow, WindowOnEightyByTwentyFourWithHeadersAndDetails)
{
    fill("2P12W");
    term->input({key(KEY_DOWN), key(KEY_DOWN), key(DK_ESCAPE)});
    display_inventory("Pack", p, &inv, nullptr, false, false, false, nullptr);
    const screen_snapshot& s = term->snapshots.at(0);

    // Width 76 from column 2, top row 2, 14 rows high; details right below.
    EXPECT_EQ(s.at(2, 2).ch, "┌");
    EXPECT_EQ(s.at(2, 77).ch, "┐");
    EXPECT_EQ(s.at(15, 2).ch, "└");
    EXPECT_EQ(s.find_row(" Item details "), 16);
    EXPECT_EQ(s.find_row(" Potions "), 3);
    EXPECT_EQ(s.find_col(3, " Potions "), 6);
    // The header text starts at column 6 with a space, so column 7 is its first letter, drawn
    // bold. The line left of the header is green.
    EXPECT_EQ(s.at(3, 7).pair, pair_of(BLACK_2));
    EXPECT_TRUE(s.at(3, 7).attrs & A_BOLD);
    EXPECT_EQ(s.at(3, 3).ch, "─");
    EXPECT_EQ(s.at(3, 3).pair, pair_of(GREEN_2));
    EXPECT_EQ(s.find_row(" Weapons "), 6);
    EXPECT_EQ(selected_row(s), 4);
    EXPECT_EQ(s.at(14, 77).ch, "▼") << "8 of 12 weapons show: a scroll bar";

    // Down from the last potion skips the weapons' header row.
    EXPECT_EQ(selected_row(term->snapshots.at(2)), 7);
    EXPECT_EQ(term->snapshots.at(2).find_row(name_at(2)), 7);
}

TEST_F(ItemWindow, ScrollingDownOntoANewTypeShowsItsHeader)
{
    // 11 potions fill the 12 rows of the body with their header.
    fill("11P2S");
    // '1' is End, '7' goes back to the top, '3' pages down and '2' steps down. Snapshots 1 to 4
    // follow those keys.
    term->input({key('1'), key('7'), key('3'), key('2'), key(DK_ESCAPE)});
    display_inventory("Pack", p, &inv, nullptr, false, false, false, nullptr);
    ASSERT_GE(term->snapshots.size(), 5u);
    const screen_snapshot& bottom = term->snapshots[3];
    EXPECT_EQ(selected_row(bottom), 14) << "page down from the top row selects the bottom row";
    EXPECT_EQ(bottom.find_row(" Scrolls "), -1);

    // Stepping down from the bottom row onto the scrolls scrolls far enough to show their header
    // on row 13 and the first scroll on 14.
    const screen_snapshot& s = term->snapshots[4];
    EXPECT_EQ(s.find_row(" Scrolls "), 13);
    EXPECT_EQ(selected_row(s), 14);
    EXPECT_EQ(s.find_row(" Potions "), -1);

    // End shows everything from the second potion; the first row is an item.
    EXPECT_EQ(term->snapshots[1].find_row(" Potions "), -1);
    EXPECT_EQ(selected_row(term->snapshots[1]), 14);
}

TEST_F(ItemWindow, FirstHeaderIsLeftOutWhenTheListIsOneRowTooLong)
{
    // 9 potions and 2 scrolls with both headers need 13 rows of 12.
    fill("9P2S");
    term->input({key(DK_ESCAPE)});
    display_inventory("Pack", p, &inv, nullptr, false, false, false, nullptr);
    const screen_snapshot& s = term->last();
    EXPECT_EQ(s.find_row(" Potions "), -1);
    EXPECT_EQ(selected_row(s), 3);
    EXPECT_EQ(s.find_row(" Scrolls "), 12);
    EXPECT_EQ(s.at(14, 77).ch, "│") << "everything shows, no scroll bar";
    EXPECT_EQ(s.at(15, 77).ch, "┘");
}

namespace {

// Counts action calls across tests. Tests that check it set it to 0 first.
unsigned actions_run = 0;
// Removes the item from the list by id and destroys it, so the window must cope with the item and
// possibly the list going away.
void take_out(player*, inventory_ptr* inv, item* it)
{
    actions_run++;
    inv_del_oid(inv, it->oid);
    item_destroy(it);
}
void count_only(player*, inventory_ptr*, item*)
{
    actions_run++;
}
void add_potion(player*, inventory_ptr* inv, item*)
{
    actions_run++;
    inv_add(inv, item_new(IT_POTION, PO_HEAL));
}
// Used as an action's availability test: the action is offered only for weapons.
bool is_weapon(player*, inventory_ptr*, item* it)
{
    return it->type == IT_WEAPON;
}

} // namespace

TEST_F(ItemWindow, ActionWindowRunsActiveActionsAndHelps)
{
    fill("1P2W");
    // Take is given key 0 and wield 'x', yet after the run wield's key is 'w', taken from its
    // caption.
    display_inv_callbacks callbacks{
        {"(`KEY`t`end`)ake", "Take the selected item.", 0, &inv, count_only, nullptr, false},
        {"(`KEY`w`end`)ield", "Wield the selected weapon.", 'x', &inv, count_only, is_weapon, false},
    };
    actions_run = 0;
    // Enter runs nothing, 'w' on the potion is not offered, Down moves to a weapon where 'w' runs
    // once, and '?' opens help. Escape then closes help and the window.
    term->input({key('\n'), key('w'), key(KEY_DOWN), key('w'), key('?'), key(DK_ESCAPE), key(DK_ESCAPE)});
    EXPECT_EQ(display_inventory("Pack", p, &inv, &callbacks, false, false, false, nullptr), nullptr);
    EXPECT_EQ(callbacks[1].key, 'w') << "the caption's hot key";
    EXPECT_EQ(actions_run, 1u) << "Enter does nothing; wield is offered for the weapon only";

    // 3 items and 2 headers: the bottom border is row 8; captions from column 6.
    const screen_snapshot potion = term->snapshots.at(0);
    EXPECT_EQ(potion.find_col(8, " (t)ake (?) help "), 5);
    EXPECT_EQ(potion.at(8, 7).pair, pair_of(RED_2));
    const screen_snapshot weapon = term->snapshots.at(3);
    EXPECT_EQ(weapon.find_col(8, " (t)ake (w)ield (?) help "), 5);

    const screen_snapshot* help = term->first_with(" Help ");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->contains(" (t)ake: Take the selected item."));
    EXPECT_TRUE(help->contains("(w)ield: Wield the selected weapon."));

    // A click on an action's caption runs it.
    term->input({press(weapon.find_col(8, "(t)ake") + 1, 8), key(DK_ESCAPE)});
    display_inventory("Pack", p, &inv, &callbacks, false, false, false, nullptr);
    EXPECT_EQ(actions_run, 2u);

    // The chooser's help says how to choose.
    term->input({key('?'), key(DK_ESCAPE), key(DK_ESCAPE)});
    display_inventory("Pack", p, &inv, nullptr, false, false, false, nullptr);
    EXPECT_NE(term->first_with("or type the letter shown beside it."), nullptr);
}

TEST_F(ItemWindow, ActionThatEmptiesTheListClosesTheWindow)
{
    // The list is ownerless: removing its last item destroys it.
    fill("1S1W");
    // Both presses of 't' take the selected item. The second empties the list, so the window
    // closes and 'x' is still waiting.
    display_inv_callbacks callbacks{{"(`KEY`t`end`)ake", nullptr, 't', &inv, take_out, nullptr, false}};
    actions_run = 0;
    term->input({key('t'), key('t'), key('x')});
    EXPECT_EQ(display_inventory("Pack", p, &inv, &callbacks, false, false, false, nullptr), nullptr);
    EXPECT_EQ(actions_run, 2u);
    EXPECT_EQ(inv, nullptr);
    EXPECT_TRUE(windows.empty());
    EXPECT_EQ(display_getch(), 'x') << "the window closed without reading another key";

    // A filter that no longer passes anything closes it too.
    fill("2W1P");
    // '!' jumps to the potion and 't' takes it. No potion is left for the filter, so the window
    // closes and the two weapons remain.
    term->input({key('!'), key('t'), key(DK_ESCAPE)});
    display_inventory("Potions", p, &inv, &callbacks, false, false, false, item_filter_potions);
    EXPECT_EQ(actions_run, 3u);
    EXPECT_EQ(inv_length(inv.get()), 2u);
    EXPECT_TRUE(windows.empty());
}

TEST_F(ItemWindow, ActionThatAddsAnItemSortsTheListAgain)
{
    fill("2W");
    display_inv_callbacks callbacks{{"(`KEY`b`end`)rew", nullptr, 0, &inv, add_potion, nullptr, false}};
    term->input({key('b'), key(DK_ESCAPE)});
    display_inventory("Pack", p, &inv, &callbacks, false, false, false, nullptr);
    // Before the action only weapons exist. After it the list is sorted again, so the potion's
    // header and row come first and item 0 is the potion.
    EXPECT_EQ(term->snapshots.at(0).find_row(" Weapons "), 3);
    const screen_snapshot& after = term->snapshots.at(1);
    EXPECT_EQ(after.find_row(" Potions "), 3) << after.dump();
    EXPECT_EQ(after.find_row(" Weapons "), 5);
    EXPECT_EQ(inv_get(inv.get(), 0)->type, IT_POTION);
}

TEST_F(ItemWindow, LettersChooseTheRowsShown)
{
    fill("2P2W");
    // A letter beyond the rows does nothing; j chooses its row instead of scrolling.
    term->input({key('z'), key('c')});
    const item* third = display_inventory("Choose", p, &inv, nullptr, false, false, false, nullptr);
    EXPECT_EQ(third, inv_get(inv.get(), 2));
    const screen_snapshot s = term->last();
    for (unsigned i = 0; i < 4; i++)
        EXPECT_GE(s.find_row(strf("%c) %s", 'a' + i, name_at(i).c_str())), 0) << s.dump();
    EXPECT_TRUE(s.contains(" (a-d, Enter) choose (?) help ")) << s.dump();

    // The letters follow the page: after End the first row shown is a.
    inv_destroy(&inv, false);
    fill("20P");
    // '1' is End, then 'a' chooses the first row of the last page, which is not item 0.
    term->input({key('1'), key('a')});
    const item* chosen = display_inventory("Choose", p, &inv, nullptr, false, false, false, nullptr);
    ASSERT_NE(chosen, nullptr);
    const screen_snapshot& end = term->snapshots.at(1);
    EXPECT_GE(end.find_row("a) " + name(chosen)), 0) << end.dump();
    EXPECT_NE(chosen, inv_get(inv.get(), 0));

    // An action window keeps its letters for its actions.
    display_inv_callbacks callbacks{{"(`KEY`t`end`)ake", nullptr, 't', &inv, count_only, nullptr, false}};
    // With actions, 'a' is no row letter: Escape returns null and no "a) " appears.
    term->input({key('a'), key(DK_ESCAPE)});
    EXPECT_EQ(display_inventory("Pack", p, &inv, &callbacks, false, false, false, nullptr), nullptr);
    EXPECT_FALSE(term->last().contains("a) "));
}

TEST_F(ItemWindow, NotesAreShownAsTyped)
{
    fill("1W");
    // Backtick markup in notes must print literally, not be read as formatting.
    inv_get(inv.get(), 0)->notes = "x`EMPH`y`z`w";
    term->input({key(DK_ESCAPE)});
    display_inventory("Choose", p, &inv, nullptr, false, false, false, nullptr);
    EXPECT_TRUE(term->last().contains("x`EMPH`y`z`w")) << term->last().dump();
}

TEST_F(ItemWindow, TypeGlyphsJumpAndTheQuestionMarkHelps)
{
    fill("3W2P2S");
    term->input({key('1'), key('!'), key('('), key('?'), key(DK_ESCAPE), key(DK_ESCAPE)});
    // Sorted first so indexes match the window's order: potions 0 and 1, scrolls 2 and 3, weapons
    // from 4.
    inv_sort(inv.get(), item_sort_normal, p);
    const std::string first_potion = name_at(0), first_weapon = name_at(4);
    display_inventory("Pack", p, &inv, nullptr, false, false, false, nullptr);

    ASSERT_GE(term->snapshots.size(), 6u);
    // Seven items and three headers fill rows 3 to 12, so End selects row 12.
    EXPECT_EQ(selected_row(term->snapshots[1]), 12) << "End";
    const screen_snapshot& potion = term->snapshots[2];
    EXPECT_EQ(selected_row(potion), 4);
    EXPECT_NE(potion.row(4).find(first_potion), std::string::npos);
    const screen_snapshot& weapon = term->snapshots[3];
    // The jump to the first weapon puts its header directly above the selection.
    const int row = selected_row(weapon);
    EXPECT_EQ(weapon.find_row(" Weapons "), row - 1);
    EXPECT_NE(weapon.row(row).find(first_weapon), std::string::npos);
    // The question mark is the scrolls' glyph too, but it opens the help.
    EXPECT_TRUE(term->snapshots[4].contains(" Help "));
    EXPECT_EQ(selected_row(term->last()), row);
}

TEST_F(ItemWindow, TitleRowsAndColoursOfPackAndShop)
{
    // In their order by name and type.
    inv_add(&inv, item_new(IT_WEAPON, WT_DAGGER));
    item* worn = item_new(IT_WEAPON, WT_SPEAR);
    inv_add(&inv, worn);
    // The pack holds 2550 g; the window lists other items.
    for (auto slot : player_equipment_slots)
        p->*slot = 0;
    while (inv_length(p->inventory.get()))
        item_destroy(inv_del(&p->inventory, 0));
    inv_add(&p->inventory, item_new(IT_WEAPON, WT_DAGGER));
    inv_add(&p->inventory, item_new(IT_WEAPON, WT_LONGSWORD));
    // Strength 10 gives the 26.00 kg shown in the title. The two weapons in the pack make the 2.55
    // kg.
    p->strength = 10;
    p->bank_account = 1234;
    p->eq_weapon = worn->oid;
    term->input({key(DK_ESCAPE)});
    // These flags make the title show the carried weight and mark equipped items with '*' at
    // column 75.
    display_inventory("Inventory", p, &inv, nullptr, false, true, false, nullptr);
    const screen_snapshot pack = term->last();
    EXPECT_TRUE(pack.contains(" Inventory - 2.55 kg of 26.00 kg carried ")) << pack.row(2);
    const int row = pack.find_row(name(worn));
    EXPECT_EQ(pack.at(row, 75).ch, "*") << "equipped";
    EXPECT_EQ(pack.at(row, 5).pair, pair_of(BLACK_2));
    // The dagger sorts before the spear and is selected, so the row above the worn spear has the
    // bar's colour.
    EXPECT_EQ(pack.at(row - 1, 5).pair, pair_of(MAGENTA_2));

    term->input({key(KEY_DOWN), key(DK_ESCAPE)});
    display_inventory("Inventory", p, &inv, nullptr, false, false, false, nullptr);
    EXPECT_EQ(term->last().at(row, 5).pair, pair_of(GREY50_2));

    term->input({key(KEY_DOWN), key(DK_ESCAPE)});
    display_inventory("Store", p, &inv, nullptr, true, false, true, nullptr);
    const screen_snapshot& shop = term->last();
    EXPECT_TRUE(shop.contains(" Store - 1234 gold on bank account "));
    // "%5d gold " is 11 columns, so it ends at column 76, next to the right border at 77.
    EXPECT_EQ(shop.find_col(row, strf("%5d gold ", item_price(worn))), 77 - 11);
    EXPECT_EQ(shop.at(row, 5).pair, pair_of(MAGENTA_2)) << "no equipment in the shop layout";
}

TEST_F(ItemWindow, RowsAreCutToTheirColumnsOnANarrowScreen)
{
    open(24, 24);
    item* sword = item_new(IT_WEAPON, WT_2SWORD);
    inv_add(&inv, sword);
    inv_add(&inv, item_new(IT_WEAPON, WT_DAGGER));
    p->eq_weapon = sword->oid;
    term->input({key(DK_ESCAPE)});
    // The notice that the terminal is too small lies over the window: read the window itself.
    static screen_snapshot s;
    display_before_key = [] {
        for (const display_window* dwin : windows)
            if (dwin->title == "Pack")
                s = virtual_terminal::snapshot(dwin->window);
    };
    display_inventory("Pack", p, &inv, nullptr, false, false, false, nullptr);
    // 20 columns from its border: the letter, 11 columns of name, then the marker.
    ASSERT_GT(text_columns(name(sword)), 11);
    // The sword, equipped, is the second row. Its name is cut to 11 columns between the letter and
    // the '*' marker.
    const int row = s.find_row("b) " + text_pad(name(sword), 11) + " * ");
    ASSERT_GE(row, 0) << s.dump();
    EXPECT_EQ(s.find_col(row, text_pad(name(sword), 11)), 5);
    EXPECT_EQ(s.at(row, 19).ch, "│");
}

TEST(AutoPickup, TogglesTypesByGlyphOrClick)
{
    virtual_terminal term;
    // Gold starts on; '!' turns potions on and '$' turns gold off.
    std::array<bool, IT_MAX> flags{};
    flags[IT_GOLD] = true;
    term.input({key('!'), key('$'), key(DK_ESCAPE)});
    display_config_autopickup(flags);
    EXPECT_TRUE(flags[IT_POTION]);
    EXPECT_FALSE(flags[IT_GOLD]);

    // Every type shows its glyph and its own plural name; gold starts inverted.
    const screen_snapshot& s = term.snapshots.at(0);
    const int top = s.find_row(" Configure auto pick-up ");
    ASSERT_GE(top, 0);
    // Column 0 is used if no corner is found on the title row.
    const int x1 = s.find_col(top, "┌") >= 0 ? s.find_col(top, "┌") : 0;
    const int label = 10; // "ammunition" and "containers"
    for (int t = IT_AMULET; t < IT_MAX; t++) {
        SCOPED_TRACE(item_name_pl(static_cast<item_t>(t)));
        const std::string name = item_name_pl(static_cast<item_t>(t));
        const int row = s.find_row(std::string(1, static_cast<char>(item_glyph(static_cast<item_t>(t)))) + " " + name);
        ASSERT_GE(row, 0);
        // Types up to gems sit in the left column with names at column 6 of the box. The rest
        // start after the longest label.
        const bool left = t <= IT_GEM;
        EXPECT_EQ(s.find_col(row, " " + name) + 1 - x1, left ? 6 : label + 11);
        // The glyph's colour shows the flag: magenta for on, which at first is only gold, and blue
        // for off.
        EXPECT_EQ(s.at(row, x1 + (left ? 4 : label + 9)).pair, pair_of(t == IT_GOLD ? MAGENTA_2 : BLUE_2));
    }
    EXPECT_TRUE(s.contains("Type or click a symbol to"));
    // Snapshot 2, after '$', shows gold in the off colour.
    EXPECT_EQ(term.snapshots.at(2).at(s.find_row("$ coins"), x1 + label + 9).pair, pair_of(BLUE_2));

    // A click on a name toggles; Space closes.
    const int row = s.find_row("] containers");
    // A click on "containers", a few columns into the left column, toggles that type. Space then
    // closes the window.
    term.input({press(x1 + 8, row), key(' ')});
    display_config_autopickup(flags);
    EXPECT_TRUE(flags[IT_CONTAINER]);
}
