// Which keys close message windows, and pop-ups that keep the newest message in view.
#include <gtest/gtest.h>

#include "core/i18n.h"
#include "core/utils.h"
#include "player/player.h"
#include "support/game_fixture.h"
#include "ui/display_screen.h"
#include "virtual_terminal.h"

namespace {

std::string numbered_lines(int n)
{
    std::string text;
    for (int i = 1; i <= n; i++)
        text += strf("line %02d\n", i);
    return text;
}

} // namespace

// The keys '.', 'x' and 's' are read while the window stays open, and the fourth key closes it and
// becomes the return value. Each pass checks that the first four snapshots still show the message.
TEST(MessageWindow, ConfirmingWindowOutlastsKeysTypedForTheGame)
{
    virtual_terminal term;
    for (const int closing : {DK_ESCAPE, int('\r'), int(' '), KEY_ENTER}) {
        SCOPED_TRACE(closing);
        // Each closing key gets a fresh run, so snapshot indexes count only this run's keys.
        term.snapshots.clear();
        term.input({key('.'), key('x'), key('s'), key(closing)});
        EXPECT_EQ(display_show_message("R. I. P.", "You die...", 0, DC_CONFIRM), closing);
        ASSERT_GE(term.snapshots.size(), 4u);
        for (std::size_t i = 0; i < 4; i++)
            EXPECT_TRUE(term.snapshots[i].contains("You die...")) << "open before key " << i + 1;
    }
}

TEST(MessageWindow, SpacePagesAndClosesOnlyAtTheEnd)
{
    virtual_terminal term;
    term.input({key(' '), key(' '), key(' '), key('q')});
    EXPECT_EQ(display_show_message("Help", numbered_lines(40), 0), ' ');
    ASSERT_EQ(term.snapshots.size(), 3u);
    EXPECT_EQ(term.snapshots[1].find_row("line 19"), 2) << "a page is the visible lines - 1";
    EXPECT_EQ(term.snapshots[2].find_row("line 40"), 20) << "the end is shown before Space closes";

    term.input({key(' ')});
    EXPECT_EQ(display_show_message("Note", "short", 0), ' ') << "with everything shown Space closes at once";
}

namespace {

// Builds a 25 by 90 terminal and writes one log entry, then paints the game screen, so the newest
// message sits in the message area before any pop-up opens.
class MessagesInView : public game_test {
protected:
    void SetUp() override
    {
        game_test::SetUp();
        term = std::make_unique<virtual_terminal>(options());
        log_add_entry(morvu->log.get(), "%s", "Wouldn't it be nice if the store had 30 of those?");
        display_paint_screen(morvu->p.get());
    }

    static virtual_terminal::options options()
    {
        virtual_terminal::options o;
        o.lines = 25;
        o.cols = 90;
        return o;
    }

    std::unique_ptr<virtual_terminal> term;
};

} // namespace

TEST_F(MessagesInView, PopupOverTheNewestLineRepeatsIt)
{
    // An item's details below a list, reaching into the message area.
    display_window_ptr details = display_popup(6, 17, 78, "Item details", "a long sword\nweight 3 kg\nprice 50", 0);
    // Snapshot after the pop-up is drawn: the log line must still be readable next to the details
    // text.
    const screen_snapshot s = virtual_terminal::snapshot();
    EXPECT_TRUE(s.contains("Wouldn't it be nice if the store had 30 of those?")) << s.dump();
    EXPECT_TRUE(s.contains("price 50"));

    // One clear of the message area shows only its own text.
    display_window_ptr high = display_popup(6, 2, 78, "Item details", "a dagger", 0);
    // A three-line window is the top border, the one text line and the bottom border.
    EXPECT_EQ(high->height, 3);
}

// Twelve question lines make a tall centred dialog. Escape answers it, and the last snapshot must
// still have the log line on row 20 while the last question line is shown.
TEST_F(MessagesInView, CentredQuestionKeepsAboveTheNewestLine)
{
    std::string question;
    for (int i = 0; i < 12; i++)
        question += strf("question line %d\n", i);
    term->input({key(DK_ESCAPE)});
    display_get_yesno(question.c_str());
    const screen_snapshot& s = term->last();
    EXPECT_TRUE(s.row(20).find("Wouldn't it be nice if the store had 30 of those?") != std::string::npos) << s.dump();
    EXPECT_TRUE(s.contains("question line 11"));
}
