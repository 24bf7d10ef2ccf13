// Windows about the player: the choice of a bonus-attribute preset and the wizard's fighting statistics.
#include "ui/display_player.h"

#include <glib.h>

#include <filesystem>

#include "combat/combat.h"
#include "core/game.h"
#include "core/i18n.h"
#include "core/utils.h"
#include "player/player.h"
#include "ui/display.h"

// Builds one menu line per preset letter from preset_min to preset_max, plus a 'g' line when
// allow_none. A menu index maps back to a letter by adding preset_min. Any index past the presets
// can only be the extra entry, so it yields 0, and a negative index (cancel) yields -1. For
// example, with presets 'a' to 'f', choice 2 gives 'c' and choice 6 gives 0.
int display_select_bonus_stats(bool allow_none)
{
    std::vector<std::string> options;
    for (char letter = preset_min; letter <= preset_max; letter++)
        options.push_back(strf("`KEY`%c`end`) %s", letter, player_bonus_stat_desc(letter)));
    if (allow_none)
        options.push_back(strf("`KEY`%c`end`) %s", 'g', _("not defined")));

    const int choice = display_menu(nullptr, _("Choose a character build"), options);
    if (choice < 0)
        return -1;
    if (choice > preset_max - preset_min)
        return 0;
    return preset_min + choice;
}

namespace {

// When GLib reports no documents folder (a null pointer), the home folder is used instead.
std::filesystem::path documents_dir()
{
    const char* docs = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    return docs ? docs : g_get_home_dir();
}

} // namespace

void display_fighting_stats(player* p)
{
    const std::string text = fighting_stats_text(p);
    display_show_message(_("Fighting statistics"), text, 0);
    if (!display_get_yesno(_("Do you want to save the calculations?")))
        return;
    // A player without a name is offered just ".stat".
    const std::string proposal = p->name.value_or("") + ".stat";
    auto filename = display_get_string(nullptr, _("Enter filename: "), proposal.c_str(), 40);
    if (!filename || filename->empty())
        return;

    // Only a file name is taken: the statistics go into the documents folder.
    const std::filesystem::path path = documents_dir() / std::filesystem::path(*filename).filename();
    // With the error-code overload, exists does not throw. If the check fails it returns false, so
    // the file is written without the overwrite question.
    std::error_code ec;
    if (std::filesystem::exists(path, ec)
        && !display_get_yesno(strf(_("Overwrite %s?"), markup_escape(path.string()).c_str()).c_str()))
        return;
    GError* error = nullptr;
    // The length is passed explicitly. On failure GLib fills error, which is shown and then freed
    // here.
    if (!g_file_set_contents(path.c_str(), text.c_str(), static_cast<gssize>(text.size()), &error)) {
        display_show_message(_("Error"), markup_escape(error->message), 0);
        g_error_free(error);
        return;
    }
    // Log entries are mark-up, so the path is escaped as in the messages above.
    log_add_entry(morvu->log.get(), _("The fighting statistics were saved as %s."), markup_escape(path.string()).c_str());
}
