// Reading spell books.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/game.h"
#include "core/random.h"
#include "core/utils.h"
#include "items/inventory.h"
#include "items/items.h"
#include "player/player.h"
#include "spells/spell_data.h"

namespace {

message_log* mlog() { return morvu->log.get(); }

// Compares the book's displayed description, chosen through book_desc_mapping for this game, with
// the text "dull".
bool looks_dull(spell_id id) { return std::strcmp(book_obfuscation[morvu->book_desc_mapping[id]].desc, "dull") == 0; }

} // namespace

item_usage_result book_read(player* p, item* book)
{
    const spell_id id = static_cast<spell_id>(book->id);
    const std::uint32_t oid = book->oid;
    // The description is built now, since the turns spent reading may take the book away.
    const std::string desc = item_describe_gc(book, player_item_known(p, book), true, true, GC_ACC);

    if (player_effect(p, ET_BLINDNESS)) {
        log_add_entry(mlog(), _("As you are blind you can't read %s."), desc.c_str());
        return {};
    }
    // A book known to be cursed is refused; one whose curse is not known is read and crumbles.
    if (book->cursed && book->blessed_known) {
        log_add_entry(mlog(), "%s", _("You'd rather not read this cursed book."));
        return {};
    }

    log_add_entry(mlog(), _("You start reading %s."), desc.c_str());
    // Reading takes ten turns per spell level, so a level 3 book takes 30 turns, and may be
    // interrupted.
    if (!player_make_move(p, static_cast<int>(spells[id].level) * 10, true, _("reading %s"), desc.c_str()))
        return {};
    // The turns spent may have taken the book away.
    book = game_item_get(morvu, oid);
    // If the book vanished or left the inventory while it was read, nothing is learnt.
    if (!book || !inv_contains(p->inventory.get(), oid))
        return {};
    p->stats.books_read++;

    if (book->cursed) {
        log_add_entry(mlog(), "%s", _("There was something wrong with this book! It crumbles to dust."));
        // Drains a random part of the current mana, clamped at 0 first: with 20 mana, rand_0n(20)
        // decides the loss.
        player_mp_lose(p, static_cast<int>(rand_0n(static_cast<std::uint32_t>(std::max(p->mp, 0)))));
        return {false, true};
    }

    // spell_learn gives 0 when the spell cannot be learnt yet, 1 for a new spell and the raised
    // knowledge for a known one.
    const unsigned knowledge = spell_learn(p, id);
    if (knowledge == 0) {
        log_add_entry(mlog(), "%s", _("You cannot understand the content of this book."));
        if (looks_dull(id))
            log_add_entry(mlog(), "%s", _("It seems really boring, though."));
        return {};
    }
    if (knowledge == 1)
        log_add_entry(mlog(), _("You master the spell %s."), spell_name_by_id(id));
    else
        log_add_entry(mlog(), _("You improved your knowledge of the spell %s."), spell_name_by_id(id));
    // A successful read has a chance(2) roll to raise intelligence by one.
    if (chance(2)) {
        p->intelligence++;
        log_add_entry(mlog(), "%s", _("Reading makes you ingenious."));
    }
    return {true, true};
}
