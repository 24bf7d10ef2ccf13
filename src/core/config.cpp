// Reading and writing "morvu.ini", and parsing the command line.
#include "core/config.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/i18n.h"
#include "core/stored.h"
#include "core/utils.h"

namespace {

// Every key is read from and written to this one group; keys in other groups are never read.
constexpr const char* GROUP = "morvu";

// These deleters let unique_ptr free GLib's key files and strings on every return path.
struct key_file_deleter {
    void operator()(GKeyFile* kf) const { g_key_file_free(kf); }
};
using key_file_ptr = std::unique_ptr<GKeyFile, key_file_deleter>;

struct error_deleter {
    void operator()(GError* e) const { g_error_free(e); }
};

struct gfree_deleter {
    void operator()(void* p) const { g_free(p); }
};
using gstring_ptr = std::unique_ptr<char, gfree_deleter>;

// Decimal digits only, as an unsigned 32-bit number.
std::optional<std::uint32_t> parse_seed(const char* text)
{
    // Empty text is refused, and so is any text over 10 characters. Ten digits are enough for
    // UINT32_MAX = 4294967295, and the limit keeps the 64-bit sum below from overflowing.
    if (!*text || std::strlen(text) > 10)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char* c = text; *c; c++) {
        if (*c < '0' || *c > '9')
            return std::nullopt;
        // The running value: "123" gives 1, then 12, then 123.
        value = value * 10 + static_cast<std::uint64_t>(*c - '0');
    }
    // A ten-digit number can still exceed 32 bits, such as 4294967296, and is refused.
    if (value > UINT32_MAX)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

key_file_ptr key_file_new()
{
    key_file_ptr kf(g_key_file_new());
    // List values such as auto-pickup are split and joined on ';', as in the template's
    // semicolon-separated list.
    g_key_file_set_list_separator(kf.get(), ';');
    return kf;
}

// A text value, or none when the key is missing, empty or not valid text.
std::optional<std::string> get_text(GKeyFile* kf, const char* key)
{
    GError* err = nullptr;
    gstring_ptr value(g_key_file_get_string(kf, GROUP, key, &err));
    // GLib sets err for a missing group or key, or for a value that is not valid UTF-8. In each
    // case there is no value, so the caller keeps what it had.
    if (err) {
        g_error_free(err);
        return std::nullopt;
    }
    // Empty values, and values that stored::printable refuses, count as absent.
    if (!value || !*value || !stored::printable(value.get()))
        return std::nullopt;
    return std::string(value.get());
}

// A text setting that may be left empty: a present key replaces field, an empty one
// clears it, and a value that is not valid text or holds control characters leaves it alone.
void read_optional_text(GKeyFile* kf, const char* key, std::optional<std::string>& field)
{
    GError* err = nullptr;
    gstring_ptr value(g_key_file_get_string(kf, GROUP, key, &err));
    if (err) {
        g_error_free(err);
        return;
    }
    // A refused value returns here and leaves field as it was. Only an accepted value reaches the
    // set-or-clear step below.
    if (!stored::printable(value.get()))
        return;
    // An empty value such as the template's "name=" resets field, so an unset name stays unset
    // after a write and a read.
    if (*value)
        field = std::string(value.get());
    else
        field.reset();
}

// The first name from name, name.1, name.2, ... that is not taken.
std::string free_backup_name(const std::string& name)
{
    std::error_code ec;
    // With morvu.ini.bak and morvu.ini.bak.1 present, the loop tries .bak, then .bak.1, and
    // returns morvu.ini.bak.2.
    std::string candidate = name;
    // A folder that cannot be looked into ends the search; the rename then reports it.
    for (int n = 1; std::filesystem::exists(candidate, ec); n++)
        candidate = name + "." + std::to_string(n);
    return candidate;
}

std::optional<int> get_integer(GKeyFile* kf, const char* key)
{
    GError* err = nullptr;
    // GLib fails on a missing key or on a value that is not a whole number, such as "18px". That
    // error becomes no value, not the 0 that GLib returns.
    int value = g_key_file_get_integer(kf, GROUP, key, &err);
    if (err) {
        g_error_free(err);
        return std::nullopt;
    }
    return value;
}

std::optional<bool> get_boolean(GKeyFile* kf, const char* key)
{
    GError* err = nullptr;
    // A value that GLib does not parse as a boolean gives no value, not false.
    bool value = g_key_file_get_boolean(kf, GROUP, key, &err);
    if (err) {
        g_error_free(err);
        return std::nullopt;
    }
    return value;
}

std::optional<std::vector<std::string>> get_list(GKeyFile* kf, const char* key)
{
    GError* err = nullptr;
    gsize length = 0;
    char** list = g_key_file_get_string_list(kf, GROUP, key, &length, &err);
    if (err) {
        g_error_free(err);
        return std::nullopt;
    }
    std::vector<std::string> out;
    // One refused entry makes the whole list count as absent, so the caller leaves the setting
    // untouched.
    bool printable = true;
    for (gsize i = 0; i < length; i++) {
        printable = printable && stored::printable(list[i]);
        // Empty entries are skipped. A list that holds only separators therefore becomes empty,
        // and the reader treats an empty list as clearing auto-pickup.
        if (list[i][0] != '\0')
            out.emplace_back(list[i]);
    }
    g_strfreev(list);
    if (!printable)
        return std::nullopt;
    return out;
}


} // namespace

// parse_ini_file reads these keys. write_ini_file loads this text with its comments and sets each
// value, so a key added here needs matching code in both.
std::string ini_file_template()
{
    return "[morvu]\n"
           "# Difficulty (i.e. number of games won)\n"
           "difficulty=0\n"
           "\n"
           "# Set character's name\n"
           "name=\n"
           "\n"
           "# Choose the gender of your character (m/f)\n"
           "gender=\n"
           "\n"
           "# Choose the stats of your character\n"
           "# a Strong character\n"
           "# b Agile character\n"
           "# c Tough character\n"
           "# d Smart character\n"
           "# e Randomly pick one of the above\n"
           "# f Stats assigned randomly\n"
           "stats=\n"
           "\n"
           "# Item types to pick up automatically:\n"
           "# a semicolon-separated list of the following item type names\n"
           "# IT_AMULET, IT_AMMO, IT_ARMOUR, IT_BOOK, IT_CONTAINER, IT_GEM,\n"
           "# IT_GOLD, IT_POTION, IT_RING, IT_SCROLL, IT_WEAPON\n"
           "# (ammunition once fired will be picked up anyway)\n"
           "auto-pickup=IT_AMULET;IT_BOOK;IT_GEM;IT_GOLD;\n"
           "\n"
           "# UI Colour scheme\n"
           "# one of\n"
           "#  - TRADITIONAL\n"
           "#  - RETROBOX\n"
           "#  - STASIS\n"
           "#  - SOURLICK\n"
           "#  - FODDER\n"
           "#  - MELLOW\n"
           "colours=TRADITIONAL\n"
           "\n"
           "# Font size for the game. Defaults to 18 when not defined.\n"
           "font-size=18\n"
           "\n"
           "# Enable full screen mode for the game. Defaults to false.\n"
           "fullscreen=false\n"
           "\n"
           "# Disable automatic saving when switching a level. Saving the game is\n"
           "# enabled by default, disable when it's too slow on your computer\n"
           "no-autosave=false\n";
}

// On success, fills config and returns nothing. On failure, returns the parser's message, or a
// message about a bad seed, and leaves config untouched.
std::optional<std::string> parse_commandline(int argc, char** argv, game_config& config)
{
    // GLib writes each parsed option into these locals. String options arrive as allocated text
    // that must be freed on every path.
    gboolean no_autosave = FALSE, wizard = FALSE, show_scores = FALSE, show_version = FALSE;
    gchar* userdir = nullptr;
    gchar* seed = nullptr;

    GOptionEntry entries[] = {
        {"no-autosave", 'N', 0, G_OPTION_ARG_NONE, &no_autosave, N_("Disable autosave"), nullptr},
        {"wizard", 'w', 0, G_OPTION_ARG_NONE, &wizard, N_("Enable wizard mode"), nullptr},
        {"userdir", 'D', 0, G_OPTION_ARG_FILENAME, &userdir, N_("Alternate directory for config file and saved games"), nullptr},
        {"highscores", 'h', 0, G_OPTION_ARG_NONE, &show_scores, N_("Show highscores and exit"), nullptr},
        {"seed", 's', 0, G_OPTION_ARG_STRING, &seed, N_("Start the first new game from the random state of seed N"), N_("N")},
        {"version", 'v', 0, G_OPTION_ARG_NONE, &show_version, N_("Show version information and exit"), nullptr},
        {nullptr, 0, 0, G_OPTION_ARG_NONE, nullptr, nullptr, nullptr},
    };

    GOptionContext* context = g_option_context_new(nullptr);
    g_option_context_add_main_entries(context, entries, "morvu");

    // The parser rearranges the argument vector; give it a copy.
    std::vector<char*> args(argv, argv + argc);
    args.push_back(nullptr);
    int count = argc;
    char** vector = args.data();
    GError* error = nullptr;
    const bool parsed = g_option_context_parse(context, &count, &vector, &error);
    // The seed text is owned here right after parsing, so it is freed on every return below.
    // userdir is freed by hand on each path instead.
    const gstring_ptr seed_text(seed);
    g_option_context_free(context);

    // The message is copied out before the error is freed; a null error gives an empty message.
    if (!parsed) {
        std::string message = error ? error->message : "";
        if (error)
            g_error_free(error);
        g_free(userdir);
        return message;
    }

    if (seed_text) {
        const std::optional<std::uint32_t> number = parse_seed(seed_text.get());
        if (!number) {
            g_free(userdir);
            // Seeds that are out of range or not all digits, such as "-1" or "4294967296", are
            // reported as the player typed them.
            return strf(_("Invalid seed \"%s\": give a whole number from 0 to 4294967295."), seed_text.get());
        }
        config.seed = number;
    }

    // The flag can only switch autosave off: without -N, no_autosave keeps the value config
    // already had.
    config.no_autosave = config.no_autosave || no_autosave;
    // This is remembered so that a later parse_ini_file does not switch autosave back on from the
    // file's value.
    config.no_autosave_cmdline = no_autosave;
    config.wizard = wizard;
    config.show_scores = show_scores;
    config.show_version = show_version;
    if (userdir) {
        config.userdir = userdir;
        g_free(userdir);
    }
    return std::nullopt;
}

// The steps run in order: read the bytes, refuse embedded NULs, parse, then copy each known key
// into config. A setting changes only when the file gives a usable value, except font-size, which
// falls back to 18.
ini_status parse_ini_file(const std::string& filename, game_config& config, std::string* error,
                          glyph_list_converter convert)
{
    GError* err = nullptr;
    gchar* raw = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(filename.c_str(), &raw, &length, &err)) {
        // Only a missing file, or a path with a non-folder where a folder should be, counts as
        // missing. Any other failure, such as denied permission, counts as unreadable.
        const bool missing = g_error_matches(err, G_FILE_ERROR, G_FILE_ERROR_NOENT)
            || g_error_matches(err, G_FILE_ERROR, G_FILE_ERROR_NOTDIR);
        if (error)
            *error = err->message;
        g_error_free(err);
        return missing ? ini_status::missing : ini_status::unreadable;
    }
    gstring_ptr content(raw);

    // The key file parser passes over bytes after a NUL; such a file is not ours. Other
    // bytes that are not UTF-8 spoil only the value that holds them.
    if (std::memchr(content.get(), '\0', length)) {
        if (error)
            *error = _("the file holds binary data");
        return ini_status::unreadable;
    }
    key_file_ptr kf = key_file_new();
    // The file is loaded without comments, since only the values are read here.
    if (!g_key_file_load_from_data(kf.get(), content.get(), length, G_KEY_FILE_NONE, &err)) {
        if (error)
            *error = err->message;
        g_error_free(err);
        return ini_status::unreadable;
    }

    // The value is clamped into 0..255, so 300 reads as 255 and -4 reads as 0.
    if (auto difficulty = get_integer(kf.get(), "difficulty"))
        config.difficulty = std::clamp(*difficulty, 0, 255);
    read_optional_text(kf.get(), "name", config.name);
    read_optional_text(kf.get(), "gender", config.gender);
    read_optional_text(kf.get(), "stats", config.stats);

    // This is set when the old glyph form was converted, so the file is written back once in the
    // new form at the end.
    bool converted = false;
    if (auto list = get_list(kf.get(), "auto-pickup")) {
        // An empty list, such as "auto-pickup=", clears the setting.
        if (list->empty()) {
            config.auto_pickup.reset();
        } else if (!list->front().starts_with("IT_") && convert) {
            config.auto_pickup = convert(list->front());
            converted = true;
        } else {
            config.auto_pickup = std::move(*list);
        }
    }

    if (auto scheme = get_text(kf.get(), "colours"))
        config.colour_scheme = ui_colour_scheme_value(*scheme);
    // Unlike the other keys, a missing or non-integer font-size resets config to 18 instead of
    // keeping its earlier value.
    config.font_size = get_integer(kf.get(), "font-size").value_or(18);
    if (auto fullscreen = get_boolean(kf.get(), "fullscreen"))
        config.fullscreen = *fullscreen;
    // no_autosave_file always follows the file, so that it can be written back. The effective
    // no_autosave takes the file's value only when -N was not given.
    if (auto no_autosave = get_boolean(kf.get(), "no-autosave")) {
        config.no_autosave_file = *no_autosave;
        if (!config.no_autosave_cmdline)
            config.no_autosave = *no_autosave;
    }

    // The whole file is rebuilt from the template and config's values. Whatever write_ini_file
    // returns, the read still counts as done.
    if (converted)
        write_ini_file(filename, &config);
    return ini_status::read;
}

bool write_ini_file(const std::string& filename, const game_config* config)
{
    const std::string tmpl = ini_file_template();
    // With no config, the template text is written as it stands.
    if (!config)
        return g_file_set_contents(filename.c_str(), tmpl.c_str(), static_cast<gssize>(tmpl.size()), nullptr);

    key_file_ptr kf = key_file_new();
    // Comments are kept, so the saved file still holds the template's explanation above each key.
    if (!g_key_file_load_from_data(kf.get(), tmpl.c_str(), tmpl.size(), G_KEY_FILE_KEEP_COMMENTS, nullptr))
        return false;

    GKeyFile* k = kf.get();
    g_key_file_set_integer(k, GROUP, "difficulty", config->difficulty);
    // An unset name, gender or stats is written as an empty value, which read_optional_text turns
    // back into unset.
    g_key_file_set_string(k, GROUP, "name", config->name.value_or("").c_str());
    g_key_file_set_string(k, GROUP, "gender", config->gender.value_or("").c_str());
    g_key_file_set_string(k, GROUP, "stats", config->stats.value_or("").c_str());

    // pickup points into config's strings, which live through the call below. An unset list is
    // written empty, so it reads back as cleared.
    std::vector<const char*> pickup;
    if (config->auto_pickup)
        for (const auto& name : *config->auto_pickup)
            pickup.push_back(name.c_str());
    g_key_file_set_string_list(k, GROUP, "auto-pickup", pickup.data(), pickup.size());

    // The file's own value is written, not the effective one, so a run with -N does not store
    // autosave as off.
    g_key_file_set_boolean(k, GROUP, "no-autosave", config->no_autosave_file);
    const auto scheme = static_cast<ui_colour_scheme>(config->colour_scheme);
    // A scheme number that is not below UI_COLOUR_SCHEME_MAX is written as TRADITIONAL.
    g_key_file_set_string(k, GROUP, "colours", ui_colour_scheme_string(scheme < UI_COLOUR_SCHEME_MAX ? scheme : TRADITIONAL));
    g_key_file_set_integer(k, GROUP, "font-size", config->font_size);
    g_key_file_set_boolean(k, GROUP, "fullscreen", config->fullscreen);

    return g_key_file_save_to_file(k, filename.c_str(), nullptr);
}

bool ini_file_record_win(const std::string& filename, game_config& config)
{
    // Difficulty is capped at 255, and config holds the raised value even when writing fails
    // below.
    config.difficulty = std::min(config.difficulty + 1, 255);

    gchar* raw = nullptr;
    gsize length = 0;
    // A file that cannot be read is replaced with a full write from the template.
    if (!g_file_get_contents(filename.c_str(), &raw, &length, nullptr))
        return write_ini_file(filename, &config);
    gstring_ptr content(raw);
    key_file_ptr kf = key_file_new();
    // Comments and translated keys are kept, so only the difficulty value changes.
    const auto flags = static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS);
    // A file with a NUL byte is treated as unreadable, as in parse_ini_file.
    if (std::memchr(content.get(), '\0', length)
        || !g_key_file_load_from_data(kf.get(), content.get(), length, flags, nullptr))
        return write_ini_file(filename, &config);

    // Only this key is set; all other keys and groups stay as they were loaded.
    g_key_file_set_integer(kf.get(), GROUP, "difficulty", config.difficulty);
    gsize out_length = 0;
    gstring_ptr out(g_key_file_to_data(kf.get(), &out_length, nullptr));
    // Written to a temporary file and renamed, so a failure leaves the old file whole.
    return out && g_file_set_contents(filename.c_str(), out.get(), static_cast<gssize>(out_length), nullptr);
}

std::vector<std::string> config_load(const std::string& filename, game_config& config, glyph_list_converter convert)
{
    namespace fs = std::filesystem;
    std::vector<std::string> notices;
    std::error_code ec;
    // Anything that is not a regular file first gets the template written to its path. A failed
    // write only adds a notice, and parsing still goes ahead.
    if (!fs::is_regular_file(filename, ec) && !write_ini_file(filename, nullptr))
        notices.push_back(strf(_("Could not write the configuration file %s."), filename.c_str()));

    std::string error;
    // Only an unreadable file is moved aside. A file that was read, or one that is missing,
    // returns the notices as they stand.
    if (parse_ini_file(filename, config, &error, convert) != ini_status::unreadable)
        return notices;

    // The file may hold the number of games won: keep it, and every earlier copy, rather than overwrite it.
    const std::string backup = free_backup_name(filename + ".bak");
    // rename reports through ec and does not throw. If the file cannot be moved, it stays in place
    // and only the parse error is reported.
    fs::rename(filename, backup, ec);
    if (ec) {
        notices.push_back(strf(_("Unable to parse configuration file: %s"), error.c_str()));
        return notices;
    }
    notices.push_back(strf(_("The configuration file %s could not be read (%s); it was kept as %s."),
                           filename.c_str(), error.c_str(), backup.c_str()));
    // config is not read again. An unreadable file sets none of its values, so config keeps the
    // values it had before.
    if (!write_ini_file(filename, nullptr))
        notices.push_back(strf(_("Could not write the configuration file %s."), filename.c_str()));
    return notices;
}
