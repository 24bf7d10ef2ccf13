// The school: courses that raise attributes, and scrolls written on blank paper.
#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <vector>

#include "core/ask.h"
#include "core/assert.h"
#include "core/game.h"
#include "core/grammar.h"
#include "core/i18n.h"
#include "core/utils.h"
#include "items/inventory.h"
#include "items/items.h"
#include "items/scrolls.h"
#include "player/player.h"
#include "town/buildings.h"

namespace {

// One row of the course table. The numeric fields are attribute gains added on completion.
struct school_course {
    const char* description;
    // In mobuls.
    unsigned course_time;
    // Index into school_courses of the course that must be completed first, or -1 when there is
    // none.
    int prerequisite;
    unsigned strength, constitution, intelligence, wisdom, dexterity;
    const char* message;
};

// clang-format off
constexpr school_course school_courses[] = {
    /* description                         time  prereq  str con int wis dex  message */
    { N_("Fighters Training I"),           10,   -1,     2,  1,  0,  0,  0,   N_("You feel stronger!") },
    { N_("Fighters Training II"),          15,    0,     2,  2,  0,  0,  0,   N_("You feel much stronger!") },
    { N_("Introduction to Wizardry"),      10,   -1,     0,  0,  2,  0,  0,   N_("The task before you now seems more attainable!") },
    { N_("Applied Wizardry"),              20,    2,     0,  0,  2,  0,  0,   N_("The task before you now seems very attainable!") },
    { N_("Faith for Today"),               10,   -1,     0,  0,  0,  2,  0,   N_("You now feel more confident that you can find the potion in time!") },
    { N_("Contemporary Dance"),            10,   -1,     0,  0,  0,  0,  3,   N_("You feel like dancing!") },
    { N_("History of Vesk"),                5,   -1,     0,  0,  1,  0,  0,   N_("Your instructor told you that the Eye of Vesk is rumored to be guarded by an invisible demon lord.") },
};
// clang-format on
static_assert(std::size(school_courses) == 7);

// Shown in the menu as the scroll commission's duration, in mobuls.
constexpr unsigned scribe_time = 10;

unsigned course_price(const school_course& c)
{
    // Example: 10 mobuls at difficulty 0 cost 1000 gold, and at difficulty 2 cost 3000.
    return c.course_time * (morvu->difficulty + 1u) * 100;
}

bool prerequisite_missing(const player* p, const school_course& c)
{
    // A negative prerequisite is never missing, so the index cast only happens for real course
    // indices.
    return c.prerequisite >= 0 && !p->school_courses_taken[static_cast<std::size_t>(c.prerequisite)];
}

// Order: affordability check, charge, spending statistics, time spent, attribute gains, then the
// course is marked taken so later menus disable it and unlock its dependants.
void take_course(player* p, std::size_t idx)
{
    const school_course& c = school_courses[idx];
    const unsigned price = course_price(c);
    if (!building_player_check(p, price)) {
        show_message(_("School"), strf(_("You cannot afford the %d gold for the course."), price));
        return;
    }
    building_player_charge(p, price);
    p->stats.gold_spent_college += price;
    // Course length in mobuls converted to turns via MOBUL.
    player_make_move(p, static_cast<int>(c.course_time * MOBUL), false, _("taking the course \"%s\""),
                     _(c.description));
    p->strength += c.strength;
    p->constitution += c.constitution;
    p->intelligence += c.intelligence;
    p->wisdom += c.wisdom;
    p->dexterity += c.dexterity;
    // Only a strength gain triggers the pack weight recalculation.
    if (c.strength)
        player_inv_weight_recalc(p->inventory.get(), nullptr);
    p->school_courses_taken[idx] = 1;
    log_add_entry(morvu->log.get(), _("You successfully complete the course \"%s\". %s"), _(c.description),
                  _(c.message));
}

bool same_text(const std::string& a, const char* b)
{
    // The four-iterator std::equal also requires equal lengths. The unsigned char casts keep
    // tolower defined for bytes above 127.
    return std::equal(a.begin(), a.end(), b, b + std::char_traits<char>::length(b), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The scroll kind of that name, as stored or as the player reads it; ST_MAX for none.
scroll_t scroll_named(const std::string& text)
{
    // Each kind is matched against its stored name and against its translated noun phrase; the
    // lowest matching index wins.
    for (int k = 0; k < ST_MAX; k++) {
        const char* name = scrolls[k].name;
        if (same_text(text, name)
            || same_text(text, noun_phrase(item_ctx_gettext("scroll", name), ART_NONE, GC_NOM, false, false)))
            return static_cast<scroll_t>(k);
    }
    return ST_MAX;
}

const char* scroll_name(scroll_t kind)
{
    // Genitive form of the translated name, used wherever the texts read "scroll of %s".
    return noun_genitive_attribute(item_ctx_gettext("scroll", scrolls[kind].name));
}

// Adds a paid-for scroll even to a pack that is already too heavy.
void add_unweighed(player* p, item* it)
{
    // The pre_add hook is cleared only around this one inv_add and then restored, so later
    // additions are weighed again.
    inventory* pack = p->inventory.get();
    const inv_callback_bool check = pack->pre_add;
    pack->pre_add = nullptr;
    inv_add(&p->inventory, it);
    pack->pre_add = check;
}

} // namespace

// Returns the turns still to spend: 2 after any refusal, and 0 after a commission, whose waiting
// time is spent inside.
int building_scribe_scroll(player* p)
{
    morvu_assert(p != nullptr);
    const char* title = _("School");
    if (inv_length_filtered(p->inventory.get(), item_filter_blank_scroll) == 0) {
        show_message(title, _("To craft a scroll, the scribes must first be given a blank one."));
        return 2;
    }
    item* blank = ask_item(_("Choose a scroll to inscribe"), p, &p->inventory, item_filter_blank_scroll);
    if (!blank) {
        log_add_entry(morvu->log.get(), "%s", _("Okay then."));
        return 2;
    }
    // An empty optional means the player cancelled the text prompt.
    const std::optional<std::string> wanted = ask_text(title, _("Which incantation shall we bind in ink?"), nullptr, 45);
    if (!wanted) {
        show_message(title, _("Okay then."));
        return 2;
    }
    const scroll_t kind = scroll_named(*wanted);
    if (kind == ST_MAX) {
        show_message(title, _("Even the oldest scribes know nothing of a scroll like that. Alas, the scroll must "
                              "remain blank - for even the greatest scribes cannot write what does not exist."));
        return 2;
    }
    // ST_BLANK is a real kind, so it has to be refused separately from an unknown name.
    if (kind == ST_BLANK) {
        show_message(title, _("A blank scroll, by definition, needs no scribe."));
        return 2;
    }
    // The scribes charge twice the scroll's listed price.
    const unsigned price = 2 * scrolls[kind].price;
    if (!building_player_check(p, price)) {
        show_message(title, strf(_("You do not possess the %d gold necessary to acquire the scroll of %s. For now, "
                                   "the scribes shall keep their quills dry."),
                                 price, scroll_name(kind)));
        return 2;
    }
    const std::string question =
        strf(_("The crafting of a scroll of %s demands a fee of %d gold.\nWould that be agreeable to you?"),
             scroll_name(kind), price);
    if (!ask_yesno(question.c_str(), title))
        return 2;

    // A stack gives up one blank to the scribes; a single blank is inscribed where it lies in the
    // pack.
    item* scroll = blank->count > 1 ? item_split(blank, 1) : blank;
    const bool split = scroll != blank;
    if (split)
        player_inv_weight_recalc(p->inventory.get(), nullptr);
    // The new kind is recorded as identified for the player, so the finished scroll shows its true
    // name.
    scroll->id = kind;
    p->identified_scrolls[kind] = 1;
    building_player_charge(p, price);
    p->stats.gold_spent_shop += price;
    // The item is found again by this id after the long wait, and nothing is done if it no longer
    // exists.
    const std::uint32_t scroll_id = scroll->oid;
    player_make_move(p, 1000, false, _("waiting for the scribes to write a scroll of %s for you"), scroll_name(kind));
    log_add_entry(morvu->log.get(), _("The scribes have completed a scroll of %s on your behalf."), scroll_name(kind));
    // A split-off scroll is in no inventory yet, so it is added without the weight check it was
    // paid for. An unsplit one is already in the pack and only remerged, since its kind changed.
    if (item* written = game_item_get(morvu, scroll_id); split && written)
        add_unweighed(p, written);
    else if (!split && written)
        player_item_remerge(p, written);
    return 0;
}

int building_school(player* p)
{
    morvu_assert(p != nullptr);
    const char* title = _("School");
    const char* text = _("`EMPH`Welcome to the College of Vesk!`end`\n\nWe offer the exciting opportunity of higher "
                         "education to all inhabitants of the caves. Here is a list of the class schedule:");
    // Options, disabled flags and details are built in step, one entry per index, and rebuilt each
    // pass to reflect courses just taken.
    for (;;) {
        std::vector<std::string> options;
        std::vector<bool> disabled;
        std::vector<std::string> details;
        for (std::size_t i = 0; i < std::size(school_courses); i++) {
            const school_course& c = school_courses[i];
            options.push_back(strf(_("`KEY`%c`end`) %s"), 'a' + static_cast<int>(i), _(c.description)));
            const bool taken = p->school_courses_taken[i] != 0;
            const bool missing = prerequisite_missing(p, c);
            disabled.push_back(taken || missing);
            if (taken) {
                details.emplace_back(_("You have already attended this course."));
                continue;
            }
            // Example: a 10-mobul course at difficulty 0 reads "Duration: 10 mobuls" and "Cost:
            // 1000 gold".
            std::string detail = strf(_("Duration: %d mobuls"), c.course_time) + "\n"
                + strf(_("Cost: %d gold"), course_price(c));
            if (missing)
                detail += std::string("\n\n")
                    + strf(_("Requires: %s"), _(school_courses[static_cast<std::size_t>(c.prerequisite)].description));
            details.push_back(detail);
        }
        // Letter 'h' follows the seven courses a to g that the static_assert pins.
        options.push_back(strf(_("`KEY`%c`end`) %s"), 'h', _("Commission a scroll")));
        disabled.push_back(false);
        details.push_back(strf(_("Duration: %d mobuls"), scribe_time));

        const int chosen = building_menu(title, text, options, disabled, details);
        if (chosen < 0)
            return 0;
        // Indices below the course count are courses. The last entry commissions a scroll, whose
        // returned turns are spent here.
        const auto idx = static_cast<std::size_t>(chosen);
        if (idx < std::size(school_courses))
            take_course(p, idx);
        else
            player_make_move(p, building_scribe_scroll(p), false, nullptr);
    }
}
