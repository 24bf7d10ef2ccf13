// Start-up: library directory, localised files, the assertion handler.
#include <gtest/gtest.h>

#include <glib.h>

#include <cstdlib>

#include "core/assert.h"
#include "app/morvu.h"
#include "core/program.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

TEST(Startup, LibraryBesideTheProgramWins)
{
    // A "lib" directory next to the given program directory is chosen over anything else.
    temp_dir dir;
    fs::create_directory(dir.path() / "lib");
    EXPECT_EQ(morvu_find_libdir(dir.path()), dir.path() / "lib");

    temp_dir empty;
    // With no local library, the result depends on whether the installed library directory exists
    // on this machine.
    auto fallback = morvu_find_libdir(empty.path());
    if (fs::is_directory(MORVU_INSTALLED_LIBDIR))
        EXPECT_EQ(fallback, fs::path(MORVU_INSTALLED_LIBDIR));
    else
        EXPECT_EQ(fallback, std::nullopt);
}

TEST(Startup, LocalisedFileForThePreferredLanguage)
{
    temp_dir dir;
    dir.write("morvu.msg", "en");
    dir.write("morvu.msg.de", "de");
    // The library directory and LANGUAGE are saved and restored at the end, so later tests see the
    // process as it was.
    const std::string saved_libdir = morvu_libdir;
    morvu_libdir = dir.path().string();

    const char* old = std::getenv("LANGUAGE");
    const std::string saved_language = old ? old : "";
    setenv("LANGUAGE", "de_DE:de", 1);
    EXPECT_EQ(locale_filename("morvu.msg"), dir.file("morvu.msg.de"));
    // Without a variant the plain name is used, whether it exists or not.
    EXPECT_EQ(locale_filename("morvu.hlp"), dir.file("morvu.hlp"));

    // No "morvu.msg.fr" exists, so the plain file is chosen.
    setenv("LANGUAGE", "fr", 1);
    EXPECT_EQ(locale_filename("morvu.msg"), dir.file("morvu.msg"));

    if (old)
        setenv("LANGUAGE", saved_language.c_str(), 1);
    else
        unsetenv("LANGUAGE");
    morvu_libdir = saved_libdir;
}

TEST(StartupDeathTest, AssertionsReportTheVersionAndCondition)
{
    // The expected report is the banner, then the version line, then the failed condition's text.
    EXPECT_DEATH(morvu_assert(1 + 1 == 3), "\\*\\*\\* Assertion failed \\*\\*\\*\nMorvu 0\\.8\\.0\n.*1 \\+ 1 == 3");
}

TEST(StartupDeathTest, GLibCriticalsAreFatal)
{
    // Installing the handler turns a GLib critical into the same fatal report as a failed
    // assertion.
    morvu_assert_handler_install();
    EXPECT_DEATH(g_critical("broken %d", 7), "Assertion failed.*\nMorvu 0\\.8\\.0\nbroken 7");
}

TEST(StartupDeathTest, TheScreenIsShutDownBeforeTheReport)
{
    // A report printed while the screen is open is wiped when the screen closes.
    morvu_set_shutdown_hook([] { std::fputs("screen closed\n", stderr); });
    // The hook's output must come before the banner. The hook is cleared afterwards so that later
    // tests run without it.
    EXPECT_DEATH(morvu_assert(false), "screen closed\n\\*\\*\\* Assertion failed");
    morvu_set_shutdown_hook(nullptr);
}
