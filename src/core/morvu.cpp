// Start-up: directories, translation, configuration, and the program's outer loop.
#include "core/morvu.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "core/assert.h"
#include "core/game.h"
#include "core/i18n.h"
#include "dungeon/map.h"

namespace fs = std::filesystem;

const char* const morvu_version = MORVU_VERSION;
std::string morvu_libdir;
std::string morvu_mesgfile;
std::string morvu_helpfile;
std::string morvu_mazefile;
std::string morvu_fortunes;
std::string morvu_highscores;
std::string morvu_inifile;
std::string morvu_savefile;
game_config config;

namespace {

// The directory of the running program, from the kernel rather than argv[0],
// which has no directory when the program was found through the search path.
fs::path program_dir(const char* argv0)
{
    std::error_code ec;
    // Where /proc cannot be read, argv[0] is made absolute against the working directory; if that
    // also fails, exe is empty and so is the returned parent path.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        exe = fs::absolute(argv0 ? argv0 : "", ec);
    return exe.parent_path();
}

void print_version()
{
    // __DATE__ is the date this file was compiled.
    std::printf(_("Morvu version %s, built on %s.\n\n"), morvu_version, __DATE__);
    std::printf(_("Game lib directory:\t%s\n"), morvu_libdir.c_str());
    std::printf(_("Game savefile version:\t%d\n"), SAVEGAME_VERSION);
}

void print_highscores()
{
    // Finished games are recorded by the hall of fame; none are on file yet.
    std::printf("%s", _("Morvu Hall of Fame\n==================\n"));
    std::printf("%s", _("\n...room for improvement...\n"));
}

} // namespace

std::optional<fs::path> morvu_find_libdir(const fs::path& program_dir)
{
    // The directory beside the program wins over the installed one, so a build run in place uses
    // its own data; an error from is_directory counts as not found.
    std::error_code ec;
    const fs::path beside = program_dir / "lib";
    if (fs::is_directory(beside, ec))
        return beside;
    if (fs::is_directory(MORVU_INSTALLED_LIBDIR, ec))
        return fs::path(MORVU_INSTALLED_LIBDIR);
    return std::nullopt;
}

std::optional<std::string> morvu_userdir()
{
    // Only a usable directory is cached, so after a failure each call checks again and prints the
    // message again.
    static std::optional<std::string> userdir;
    if (userdir)
        return userdir;

    // A directory given in the configuration must already exist, while the default one under the
    // user's configuration directory is created later by morvu_init.
    if (config.userdir) {
        std::error_code ec;
        if (!fs::is_directory(*config.userdir, ec)) {
            std::fprintf(stderr, _("Supplied user directory \"%s\" does not exist.\n"), config.userdir->c_str());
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
    // The language names come in order of preference and end with "C". For "de_DE", "de", "C", the
    // files morvu.msg.de_DE and then morvu.msg.de are tried before plain morvu.msg.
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
    // argc may be zero, in which case there is no argv[0] to use.
    const fs::path dir = program_dir(argc > 0 ? argv[0] : nullptr);
    auto libdir = morvu_find_libdir(dir);
    if (!libdir) {
        // The text domain is not bound yet, so this message is left untranslated.
        std::fprintf(stderr,
                     "Could not find game library directory.\n\nPaths I've tried:\n * %s\n * %s\n\nPlease reinstall the game.\n",
                     (dir / "lib").c_str(), MORVU_INSTALLED_LIBDIR);
        return 1;
    }
    morvu_libdir = libdir->string();

    // The locale is set before the domain is bound so that gettext follows the user's message
    // language; every _() call from here on is translated.
    std::setlocale(LC_ALL, "");
    bindtextdomain("morvu", (*libdir / "locale").c_str());
    bind_textdomain_codeset("morvu", "UTF-8");
    textdomain("morvu");

    morvu_mesgfile = locale_filename("morvu.msg");
    morvu_helpfile = locale_filename("morvu.hlp");
    morvu_mazefile = (*libdir / "maze").string();
    morvu_fortunes = locale_filename("fortune");

    // parse_commandline returns an error text on failure and nothing on success.
    if (auto error = parse_commandline(argc, argv, config)) {
        std::fprintf(stderr, _("option parsing failed: %s\n"), error->c_str());
        return 1;
    }

    // morvu_userdir reads config.userdir, so it has to run after parse_commandline has been given
    // config.
    auto userdir = morvu_userdir();
    if (!userdir)
        return 1;
    morvu_highscores = (fs::path(*userdir) / "highscores").string();

    // Version and scores return before the user directory is created, so these two requests write
    // nothing to disk.
    if (config.show_version) {
        print_version();
        return 0;
    }
    if (config.show_scores) {
        print_highscores();
        return 0;
    }

    // g_mkdir_with_parents also succeeds when the directory already exists.
    if (g_mkdir_with_parents(userdir->c_str(), 0755) != 0) {
        // The newline is printed separately so the translated text does not have to carry it.
        std::fprintf(stderr, _("Failed to create directory %s."), userdir->c_str());
        std::fputc('\n', stderr);
        return 1;
    }

    morvu_inifile = (fs::path(*userdir) / "morvu.ini").string();
    // The ini file lives in the user directory, so it can be loaded only once that directory
    // exists.
    config_load(morvu_inifile, config);

    morvu_savefile = (fs::path(*userdir) / "morvu.sav").string();
    morvu_assert_handler_install();
    return std::nullopt;
}

void map_file_corrupted()
{
    if (morvu)
        morvu = game_destroy(morvu);
    std::fprintf(stderr, "%s\n", _("Maze file is corrupted. Please reinstall the game."));
    std::exit(1);
}

int morvu_main(int argc, char** argv)
{
    if (auto status = morvu_init(argc, argv))
        return *status;

    gchar* message = nullptr;
    // The buffer comes back null-terminated and is freed with g_free.
    if (!g_file_get_contents(morvu_mesgfile.c_str(), &message, nullptr, nullptr)) {
        std::fprintf(stderr, "%s", _("Error: Cannot find the message file.\n"));
        return 1;
    }
    std::printf("%s", message);
    g_free(message);

    // The configuration is written back on exit so that its settings are kept for the next run.
    write_ini_file(morvu_inifile, &config);
    return 0;
}
