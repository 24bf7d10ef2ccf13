// Start-up: directories, translation, configuration, and the program's outer loop.
#include "app/morvu.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "app/commands.h"
#include "app/input_end.h"
#include "app/settings.h"
#include "core/assert.h"
#include "core/i18n.h"
#include "core/program.h"
#include "core/random.h"
#include "dungeon/map.h"
#include "player/player.h"
#include "player/player_settings.h"
#include "ui/display.h"
#include "ui/display_player.h"
#include "ui/display_screen.h"
#include "world/scores.h"
#include "world/world.h"

namespace fs = std::filesystem;

namespace {

// The directory of the running program, from the kernel rather than argv[0],
// which has no directory when the program was found through the search path.
fs::path program_dir(const char* argv0)
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        exe = fs::absolute(argv0 ? argv0 : "", ec);
    return exe.parent_path();
}

void print_version()
{
    std::printf(_("Morvu version %s, built on %s.\n\n"), morvu_version, __DATE__);
    std::printf(_("Game lib directory:\t%s\n"), morvu_libdir.c_str());
    std::printf(_("Game savefile version:\t%d\n"), SAVEGAME_VERSION);
}

void print_highscores()
{
    std::printf("%s", _("Morvu Hall of Fame\n==================\n"));
    std::printf("%s", str_strip(highscores_text()).c_str());
}

} // namespace

std::string highscores_text()
{
    const std::string listing = scores_to_string(scores_load(), nullptr);
    return listing.empty() ? _("\n...room for improvement...\n") : listing;
}

std::optional<fs::path> morvu_find_libdir(const fs::path& program_dir)
{
    std::error_code ec;
    const fs::path beside = program_dir / "lib";
    if (fs::is_directory(beside, ec))
        return beside;
    if (fs::is_directory(MORVU_INSTALLED_LIBDIR, ec))
        return fs::path(MORVU_INSTALLED_LIBDIR);
    return std::nullopt;
}

std::optional<std::string> morvu_userdir(bool quiet)
{
    static std::optional<std::string> userdir;
    if (userdir)
        return userdir;

    if (config.userdir) {
        std::error_code ec;
        const fs::file_status status = fs::status(*config.userdir, ec);
        if (!fs::is_directory(status)) {
            if (!quiet)
                std::fprintf(stderr,
                             fs::exists(status) ? _("Supplied user directory \"%s\" is not a directory.\n")
                                                : _("Supplied user directory \"%s\" does not exist.\n"),
                             config.userdir->c_str());
            return std::nullopt;
        }
        userdir = *config.userdir;
    } else {
        userdir = (fs::path(g_get_user_config_dir()) / "morvu").string();
    }
    return userdir;
}

std::string locale_filename(const std::string& filename)
{
    const fs::path lib(morvu_libdir);
    for (const gchar* const* lang = g_get_language_names(); *lang; lang++) {
        if (g_strcmp0(*lang, "C") == 0)
            break;
        std::error_code ec;
        const fs::path candidate = lib / (filename + "." + *lang);
        if (fs::is_regular_file(candidate, ec))
            return candidate.string();
    }
    return (lib / filename).string();
}

std::optional<int> morvu_init(int argc, char** argv)
{
    const fs::path dir = program_dir(argc > 0 ? argv[0] : nullptr);
    auto libdir = morvu_find_libdir(dir);
    if (!libdir) {
        std::fprintf(stderr,
                     "Could not find game library directory.\n\nPaths I've tried:\n * %s\n * %s\n\nPlease reinstall the game.\n",
                     (dir / "lib").c_str(), MORVU_INSTALLED_LIBDIR);
        return 1;
    }
    morvu_libdir = libdir->string();

    std::setlocale(LC_ALL, "");
    bindtextdomain("morvu", (*libdir / "locale").c_str());
    bind_textdomain_codeset("morvu", "UTF-8");
    textdomain("morvu");

    morvu_mesgfile = locale_filename("morvu.msg");
    morvu_helpfile = locale_filename("morvu.hlp");
    morvu_mazefile = (*libdir / "maze").string();
    morvu_fortunes = locale_filename("fortune");

    if (auto error = parse_commandline(argc, argv, config)) {
        std::fprintf(stderr, _("option parsing failed: %s\n"), error->c_str());
        return 1;
    }
    if (config.seed)
        rand_seed_number(*config.seed);

    // The listings work whatever the user directory is; an unusable one has no hall of fame.
    const bool listing = config.show_version || config.show_scores;
    auto userdir = morvu_userdir(listing);
    if (userdir)
        morvu_highscores = (fs::path(*userdir) / "highscores").string();

    if (config.show_version) {
        print_version();
        return 0;
    }
    if (config.show_scores) {
        print_highscores();
        return 0;
    }
    if (!userdir)
        return 1;

    if (g_mkdir_with_parents(userdir->c_str(), 0755) != 0) {
        std::fprintf(stderr, _("Failed to create directory %s."), userdir->c_str());
        std::fputc('\n', stderr);
        return 1;
    }

    morvu_inifile = (fs::path(*userdir) / "morvu.ini").string();
    const std::vector<std::string> notices = config_load(morvu_inifile, config, autopickup_names_from_glyphs);
    for (const std::string& notice : notices)
        std::fprintf(stderr, "%s\n", notice.c_str());

    if (!display_init())
        return 1;
    input_end_install();
    // What went wrong with the settings file stays on the screen until the player has read it.
    if (!notices.empty()) {
        std::string text;
        for (const std::string& notice : notices)
            text += "\n" + notice + "\n";
        display_show_message(_("Error"), text, 1);
        display_clear();
    }

    morvu_savefile = (fs::path(*userdir) / "morvu.sav").string();
    morvu_assert_handler_install();
    return std::nullopt;
}

bool main_menu(bool loaded)
{
    const std::string title = strf(_("Morvu %s"), morvu_version);
    for (;;) {
        const std::string message = strf(_("You have reached difficulty level %d."), morvu->difficulty);
        const std::vector<std::string> options = {
            strf("`KEY`a`end`) %s", loaded ? _("Continue saved Game") : _("New Game")),
            strf("`KEY`b`end`) %s", _("Configure Settings")),
            strf("`KEY`c`end`) %s", _("Visit the Hall of Fame")),
            strf("`KEY`q`end`) %s", _("Quit Game")),
        };
        switch (display_menu(title.c_str(), message.c_str(), options)) {
        case 0:
            return !input_ended();
        case 1:
            configure_defaults(morvu_inifile.c_str());
            break;
        case 2:
            display_show_message(_("Morvu Hall of Fame"), highscores_text(), 12);
            break;
        default:
            return false;
        }
    }
}

namespace {

// Whether the game in progress was saved when the input ended.
bool input_end_saved = false;
// Whether the player saved and left the game.
bool left_saved = false;

// How the questions about a new character ended.
enum class character_answer { complete, to_menu, input_gone };

// Asks for what the configuration leaves open: name, sex and attributes. Escape at the
// name goes back to the main menu.
character_answer ask_character(game* g)
{
    player* p = g->p.get();
    while (!p->name) {
        auto name = display_get_string(_("Choose your name"), _("By what name shall you be called?"), nullptr,
                                       static_cast<int>(PLAYER_NAME_MAX));
        if (input_ended())
            return character_answer::input_gone;
        if (!name)
            return character_answer::to_menu;
        if (!str_is_blank(*name))
            p->name = *name;
    }
    if (p->sex == PS_NONE) {
        const bool female = display_get_yesno(_("Are you male or female?"), nullptr, _("Female"), _("Male"));
        if (input_ended())
            return character_answer::input_gone;
        p->sex = female ? PS_FEMALE : PS_MALE;
    }
    while (!g->player_stats_set) {
        const int preset = display_select_bonus_stats(false);
        if (input_ended())
            return character_answer::input_gone;
        g->player_stats_set = player_assign_bonus_stats(p, preset);
    }
    return character_answer::complete;
}

// The main menu until the player starts the game with a complete character; false when
// he quits or the input is gone.
bool menu_and_character(bool loaded)
{
    for (;;) {
        if (!main_menu(loaded))
            return false;
        // Settings changed in the menu belong to the new game about to start, never to a loaded one.
        if (!loaded)
            game_apply_config(morvu, config);
        switch (ask_character(morvu)) {
        case character_answer::complete:
            return true;
        case character_answer::input_gone:
            return false;
        case character_answer::to_menu:
            break;
        }
    }
}

// A game that has ended is recorded first, so that it ends once whatever happens to the
// program while its ending is shown. The last screen stays up for a second outside wizard
// mode, and whatever was typed while dying is thrown away, so that it cannot start the
// next game or quit; then the memorial.
void game_ended(const game_over& over)
{
    player* p = morvu->p.get();
    const auto cause = static_cast<player_cod>(over.cause);
    const std::string memorial = player_game_record(p, cause, over.detail);
    display_windows_destroy_all();
    if (!morvu->wizard) {
        display_paint_screen(p);
        display_nap(1000);
    }
    display_discard_keys();
    player_game_memorial(p, cause, memorial);
}

void end_game()
{
    display_windows_destroy_all();
    if (morvu)
        morvu = game_destroy(morvu);
}

// The loop of games: each ends by its cause; quitting ends the loop, and so does the
// end of input (then the result is false).
bool play_games()
{
    int cause = PD_NONE;
    while (cause != PD_QUIT) {
        const bool loaded = game_init(config);
        try {
            if (!menu_and_character(loaded))
                break;
            if (morvu->gtime == 1 && !config.no_autosave)
                game_save(morvu);
            mainloop();
            // The player's input is gone (a hang-up, a termination, a closed terminal): the game is kept.
            if (input_ended() && morvu && !config.no_autosave)
                input_end_saved = game_save(morvu);
            cause = PD_QUIT;
        } catch (const game_over& over) {
            cause = over.cause;
            left_saved = over.saved;
            if (!over.saved && morvu)
                game_ended(over);
        }
        end_game();
        if (input_ended())
            return false;
        display_clear();
    }
    end_game();
    return !input_ended();
}

} // namespace

int morvu_main(int argc, char** argv)
{
    if (auto status = morvu_init(argc, argv))
        return *status;

    gchar* message = nullptr;
    if (!g_file_get_contents(morvu_mesgfile.c_str(), &message, nullptr, nullptr)) {
        display_shutdown();
        std::fprintf(stderr, "%s", _("Error: Cannot find the message file.\n"));
        return 1;
    }
    display_show_message(_("Welcome to the game of Morvu!"), message, 0);
    g_free(message);
    display_clear();

    bool played = false;
    try {
        played = play_games();
    } catch (const savegame_error& error) {
        end_game();
        display_shutdown();
        std::fprintf(stderr, "%s", error.message.c_str());
        return 1;
    } catch (const map_file_error&) {
        end_game();
        const char* text = _("Maze file is corrupted. Please reinstall the game.");
        display_show_message(_("Error"), text, 0);
        display_shutdown();
        std::fprintf(stderr, "%s\n", text);
        return 1;
    }

    if (!played) {
        display_shutdown();
        std::fprintf(stderr, "%s\n",
                     input_end_saved ? _("The input has ended; the game has been saved.")
                                     : _("The input has ended; the game ends without saving."));
        return 1;
    }
    settings_write(morvu_inifile.c_str());
    if (left_saved) {
        display_shutdown();
        std::printf("%s\n", _("The game has been saved."));
    }
    return 0;
}
