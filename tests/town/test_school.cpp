// The school's courses and the scribes.
#include <gtest/gtest.h>

#include "items/scrolls.h"
#include "town/buildings.h"
#include "town/town_fixture.h"

namespace {

class School : public town_test {};

} // namespace

TEST_F(School, CoursesCostByDifficultyTakeTheirTimeAndRaiseAttributes)
{
    // In these rows the course costs 1000 at difficulty 0, 2000 at 1 and 3000 at 2, which fits
    // 1000 times difficulty plus one. Each course takes 1000 turns.
    struct row {
        int difficulty;
        int course;
        unsigned price, turns;
    };
    for (const row& r : {row{0, 0, 1000, 1000}, row{2, 0, 3000, 1000}, row{1, 5, 2000, 1000}}) {
        SCOPED_TRACE(std::to_string(r.difficulty) + " course " + std::to_string(r.course));
        morvu->difficulty = static_cast<std::uint8_t>(r.difficulty);
        // Taken courses are cleared each row so the same course can be chosen again.
        p->school_courses_taken = {};
        // The bank holds exactly the fee, so a correct charge leaves it at zero.
        p->bank_account = r.price;
        const unsigned str = p->strength, con = p->constitution, dex = p->dexterity;
        const std::uint32_t before = morvu->gtime;
        scripted_ask ask;
        ask.menus = {r.course, -1};
        EXPECT_EQ(building_school(p), 0);
        EXPECT_EQ(p->bank_account, 0u);
        EXPECT_EQ(morvu->gtime - before, r.turns);
        EXPECT_TRUE(p->school_courses_taken[static_cast<std::size_t>(r.course)]);
        const std::string said = news();
        if (r.course == 0) {
            EXPECT_EQ(p->strength, str + 2);
            EXPECT_EQ(p->constitution, con + 1);
            EXPECT_NE(said.find("You successfully complete the course \"Fighters Training I\". You feel stronger!"),
                      std::string::npos)
                << said;
        } else {
            EXPECT_EQ(p->dexterity, dex + 3);
        }
        // The menu shown after the course must grey out the course just taken.
        EXPECT_EQ(ask.menu_disabled.back()[static_cast<std::size_t>(r.course)], true) << "taken";
    }
}

TEST_F(School, ACourseWaitsForItsPrerequisiteAndForTheFee)
{
    scripted_ask ask;
    ask.menus = {0, -1};
    building_school(p);
    ASSERT_EQ(ask.menu_disabled.size(), 2u);
    const std::vector<bool> disabled = ask.menu_disabled[0];
    // Courses 1 and 3 are greyed out before their prerequisites are taken. Course 0 stays
    // selectable without the fee, and choosing it brings the refusal below.
    EXPECT_EQ(disabled, (std::vector<bool>{false, true, false, true, false, false, false, false}));
    EXPECT_EQ(ask.menu_options[0][7], "`KEY`h`end`) Commission a scroll");
    EXPECT_NE(asked(ask).find("You cannot afford the 1000 gold for the course."), std::string::npos) << asked(ask);
    EXPECT_FALSE(p->school_courses_taken[0]);
}

TEST_F(School, TheScribesWriteAKnownScrollForTwiceItsPriceEvenIntoAFullPack)
{
    // Two blank scrolls make one stack. Only one should be written on, and the overstrain shows
    // the result is added despite the weight.
    give(IT_SCROLL, ST_BLANK, 2);
    give_effect(p, ET_OVERSTRAINED);
    p->bank_account = 800;
    const std::uint32_t before = morvu->gtime;
    scripted_ask ask;
    ask.menus = {7, -1};
    ask.items = {inv_get(p->inventory.get(), 0)->oid};
    // The typed name starts with a capital letter, yet the messages name the scroll of identify.
    ask.texts = {"Identify"};
    ask.yesno = {true};
    building_school(p);
    EXPECT_EQ(p->bank_account, 0u);
    EXPECT_EQ(morvu->gtime - before, 1000u);
    EXPECT_TRUE(p->identified_scrolls[ST_IDENTIFY]);
    EXPECT_NE(asked(ask).find("The crafting of a scroll of identify demands a fee of 800 gold."), std::string::npos);
    EXPECT_NE(news().find("The scribes have completed a scroll of identify on your behalf."), std::string::npos);
    // One blank is used up from the stack of two, which leaves one blank and one identify scroll.
    ASSERT_EQ(inv_length(p->inventory.get()), 2u) << "paid for: added without the weight check";
    unsigned blank = 0, written = 0;
    for (unsigned i = 0; i < inv_length(p->inventory.get()); i++) {
        const item* it = inv_get(p->inventory.get(), i);
        (it->id == ST_BLANK ? blank : written) += it->count;
    }
    EXPECT_EQ(blank, 1u);
    EXPECT_EQ(written, 1u);
}

TEST_F(School, TheScribesRefuseWhatTheyCannotWrite)
{
    struct row {
        const char* wanted;
        unsigned bank;
        const char* said;
    };
    // An empty name gives no blank scroll and scripts no answers. An unknown name, a blank scroll
    // and a bank one gold short of 800 are each refused.
    for (const row& r : {row{"", 1000, "To craft a scroll, the scribes must first be given a blank one."},
                         row{"flying", 1000, "Even the oldest scribes know nothing of a scroll like that."},
                         row{"blank paper", 1000, "A blank scroll, by definition, needs no scribe."},
                         row{"identify", 799, "You do not possess the 800 gold necessary to acquire the scroll of identify."}}) {
        SCOPED_TRACE(r.wanted);
        empty_pack(p);
        if (*r.wanted)
            give(IT_SCROLL, ST_BLANK);
        p->bank_account = r.bank;
        scripted_ask ask;
        if (*r.wanted) {
            ask.items = {inv_get(p->inventory.get(), 0)->oid};
            ask.texts = {r.wanted};
        }
        EXPECT_EQ(building_scribe_scroll(p), 2);
        EXPECT_NE(asked(ask).find(r.said), std::string::npos) << asked(ask);
        // After any refusal the bank is unchanged and the blank scroll keeps its kind.
        EXPECT_EQ(p->bank_account, r.bank);
        if (*r.wanted) {
            EXPECT_EQ(inv_get(p->inventory.get(), 0)->id, unsigned{ST_BLANK});
        }
    }
}
