// The question seam: the silent table, and game questions answered by a script.
#include <gtest/gtest.h>

#include "core/ask.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "support/scripted_ask.h"

TEST(Ask, WithoutAFrontEndEveryQuestionIsDeclined)
{
    // With nullptr installed there is no front end, so each question returns its refusal value,
    // and the display calls at the end only need to run without one.
    ask_install(nullptr);
    EXPECT_FALSE(ask_available());
    EXPECT_FALSE(ask_yesno("Sure?"));
    EXPECT_EQ(ask_count("How many?", 5), 0);
    EXPECT_EQ(ask_text(nullptr, "Name?", "x", 10), std::nullopt);
    EXPECT_EQ(ask_direction(nullptr, "Where?"), GD_NONE);
    EXPECT_EQ(ask_position("Where?", false, false, 0, false, false), pos_invalid);
    EXPECT_EQ(ask_menu(nullptr, "Which?", {"a", "b"}), -1);
    show_message("Title", "text");
    show_repaint();
    show_notice notice("busy");
}

class AskGame : public game_test {};

TEST_F(AskGame, TheWizardIsAskedBeforeDying)
{
    morvu->wizard = true;
    player* p = morvu->p.get();
    {
        // scripted_ask answers yes/no questions from its yesno queue in order and records each
        // question in asked; once this block ends, no front end is left.
        scripted_ask ask;
        ask.yesno = {false};
        EXPECT_NO_THROW(player_die(p, PD_STUCK, 0));
        ASSERT_FALSE(ask.asked.empty());
        EXPECT_EQ(ask.asked.back(), "Really die?");
        // Answering no keeps the player alive.
        EXPECT_GT(p->hp, 0);

        ask.yesno = {true};
        EXPECT_THROW(player_die(p, PD_STUCK, 0), game_over);
    }
    // With nobody to answer, death is final.
    EXPECT_THROW(player_die(p, PD_STUCK, 0), game_over);
}
