// The spell list on a virtual terminal.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "player/player.h"
#include "spells/spell_data.h"
#include "spells/spells.h"
#include "support/game_fixture.h"
#include "ui/display_spell.h"
#include "ui/virtual_terminal.h"

namespace {

class SpellList : public game_test {
protected:
    void SetUp() override
    {
        game_test::SetUp();
        p = morvu->p.get();
        p->known_spells.clear();
        for (spell_id id : {SP_STR, SP_MLE, SP_BAL, SP_MFI, SP_SLE})
            p->known_spells.push_back(spell{id, 1, 0});
        term = std::make_unique<virtual_terminal>();
    }
    void TearDown() override
    {
        term.reset();
        game_test::TearDown();
    }

    spell_id chosen(spell_t type = SC_MAX)
    {
        const spell* s = display_spell_select("Select a spell to cast", p, type, nullptr);
        return s ? s->id : SP_MAX;
    }

    player* p = nullptr;
    std::unique_ptr<virtual_terminal> term;
};

TEST_F(SpellList, RowsAreSortedByCodeWithDescriptionBelow)
{
    term->input({key(DK_ESCAPE)});
    EXPECT_EQ(+chosen(), +SP_MAX);
    const screen_snapshot& s = term->last();
    const int first = s.find_row(" bal - fireball");
    ASSERT_GE(first, 0);
    EXPECT_LT(first, s.find_row(" mfi - magic fire"));
    EXPECT_LT(s.find_row(" mfi - magic fire"), s.find_row(" mle - magic missile"));
    EXPECT_LT(s.find_row(" sle - sleep"), s.find_row(" str - strength"));
    EXPECT_TRUE(s.contains("(Level 3)  1"));
    EXPECT_TRUE(s.contains("Makes a ball of fire"));
    EXPECT_TRUE(windows.empty());
}

TEST_F(SpellList, TypedCodeSelectsAndUnknownLettersAreRefused)
{
    // m selects magic fire, l moves on to magic missile; x matches no code.
    term->input({key('m'), key('l'), key('x'), key('\n')});
    EXPECT_EQ(+chosen(), +SP_MLE);
    EXPECT_TRUE(term->last().contains(" [ml] (a-z) code (Enter) choose "));

    term->input({key('m'), key('x'), key(DK_BACKSPACE), key('s'), key('t'), key(' ')});
    EXPECT_EQ(+chosen(), +SP_STR);

    // Scrolling keys still move the bar while nothing is typed.
    term->input({key(KEY_DOWN), key('j'), key('\n')});
    EXPECT_EQ(+chosen(), +SP_MLE);
}

TEST_F(SpellList, TypeLimitsTheListAndAnEmptyListOpensNothing)
{
    term->input({key('\n')});
    EXPECT_EQ(+chosen(SC_BLAST), +SP_BAL);
    EXPECT_EQ(+chosen(SC_OTHER), +SP_MAX);
    EXPECT_TRUE(windows.empty());
}

TEST_F(SpellList, AlterRealityAsFirstChoiceIsConfirmed)
{
    p->known_spells = {spell{SP_ALT, 1, 0}, spell{SP_BAL, 1, 0}};
    // Enter, Space and a click on the selected first row all ask; the window
    // of two rows stands at (10, 8), its first row one below.
    for (const input_event& confirm : {key('\n'), key(' '), press(15, 9)}) {
        term->input({confirm, key('n')});
        EXPECT_EQ(+chosen(), +SP_MAX) << "key " << confirm.key;
        EXPECT_TRUE(term->last().contains("Really cast alter reality?"));
        term->input({confirm, key('y')});
        EXPECT_EQ(+chosen(), +SP_ALT) << "key " << confirm.key;
    }
    // Not asked once another key came first.
    term->input({key(KEY_DOWN), key(KEY_UP), key('\n')});
    EXPECT_EQ(+chosen(), +SP_ALT);
}

} // namespace
