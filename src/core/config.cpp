// Reading and writing "morvu.ini", and parsing the command line.
#include "core/config.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "core/i18n.h"
#include "core/morvu.h"
#include "core/utils.h"
#include "ui/display_inventory.h"

namespace {

constexpr const char* GROUP = "morvu";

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

key_file_ptr key_file_new()
{
    key_file_ptr kf(g_key_file_new());
    g_key_file_set_list_separator(kf.get(), ';');
    return kf;
}

// A text value, or none when the key is missing, unreadable or empty.
std::optional<std::string> get_text(GKeyFile* kf, const char* key)
{
    GError* err = nullptr;
    gstring_ptr value(g_key_file_get_string(kf, GROUP, key, &err));
    if (err) {
        g_error_free(err);
        return std::nullopt;
    }
    if (!value || !*value)
        return std::nullopt;
    return std::string(value.get());
}

std::optional<int> get_integer(GKeyFile* kf, const char* key)
{
    GError* err = nullptr;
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
    for (gsize i = 0; i < length; i++)
        if (list[i][0] != '\0')
            out.emplace_back(list[i]);
    g_strfreev(list);
    return out;
}

// Older files list item glyphs instead of type names.
std::vector<std::string> convert_glyph_list(const std::string& glyphs)
{
    std::vector<std::string> names;
    for (int t = IT_NONE + 1; t < IT_MAX; t++) {
        const wchar_t glyph = item_glyph(static_cast<item_t>(t));
        if (glyph < 128 && glyphs.find(static_cast<char>(glyph)) != std::string::npos)
            names.emplace_back(item_t_string(static_cast<item_t>(t)));
    }
    return names;
}

} // namespace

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

std::optional<std::string> parse_commandline(int argc, char** argv, game_config& config)
{
    gboolean no_autosave = FALSE, wizard = FALSE, show_scores = FALSE, show_version = FALSE;
    gchar* userdir = nullptr;

    GOptionEntry entries[] = {
        {"no-autosave", 'N', 0, G_OPTION_ARG_NONE, &no_autosave, N_("Disable autosave"), nullptr},
        {"wizard", 'w', 0, G_OPTION_ARG_NONE, &wizard, N_("Enable wizard mode"), nullptr},
        {"userdir", 'D', 0, G_OPTION_ARG_FILENAME, &userdir, N_("Alternate directory for config file and saved games"), nullptr},
        {"highscores", 'h', 0, G_OPTION_ARG_NONE, &show_scores, N_("Show highscores and exit"), nullptr},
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
    g_option_context_free(context);

    if (!parsed) {
        std::string message = error ? error->message : "";
        if (error)
            g_error_free(error);
        g_free(userdir);
        return message;
    }

    config.no_autosave = config.no_autosave || no_autosave;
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

ini_status parse_ini_file(const std::string& filename, game_config& config, std::string* error)
{
    GError* err = nullptr;
    gchar* raw = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(filename.c_str(), &raw, &length, &err)) {
        const bool missing = g_error_matches(err, G_FILE_ERROR, G_FILE_ERROR_NOENT);
        if (error)
            *error = err->message;
        g_error_free(err);
        return missing ? ini_status::missing : ini_status::unreadable;
    }
    gstring_ptr content(raw);

    // The key file parser passes over bytes after a NUL; such a file is not ours.
    if (!g_utf8_validate(content.get(), static_cast<gssize>(length), nullptr)) {
        if (error)
            *error = _("the file is not UTF-8 text");
        return ini_status::unreadable;
    }
    key_file_ptr kf = key_file_new();
    if (!g_key_file_load_from_data(kf.get(), content.get(), length, G_KEY_FILE_NONE, &err)) {
        if (error)
            *error = err->message;
        g_error_free(err);
        return ini_status::unreadable;
    }

    if (auto difficulty = get_integer(kf.get(), "difficulty"))
        config.difficulty = std::clamp(*difficulty, 0, 255);
    if (g_key_file_has_key(kf.get(), GROUP, "name", nullptr))
        config.name = get_text(kf.get(), "name");
    if (g_key_file_has_key(kf.get(), GROUP, "gender", nullptr))
        config.gender = get_text(kf.get(), "gender");
    if (g_key_file_has_key(kf.get(), GROUP, "stats", nullptr))
        config.stats = get_text(kf.get(), "stats");

    bool converted = false;
    if (auto list = get_list(kf.get(), "auto-pickup")) {
        if (list->empty()) {
            config.auto_pickup.reset();
        } else if (!list->front().starts_with("IT_")) {
            config.auto_pickup = convert_glyph_list(list->front());
            converted = true;
        } else {
            config.auto_pickup = std::move(*list);
        }
    }

    if (auto scheme = get_text(kf.get(), "colours"))
        config.colour_scheme = ui_colour_scheme_value(*scheme);
    config.font_size = get_integer(kf.get(), "font-size").value_or(18);
    if (auto fullscreen = get_boolean(kf.get(), "fullscreen"))
        config.fullscreen = *fullscreen;
    if (auto no_autosave = get_boolean(kf.get(), "no-autosave")) {
        config.no_autosave_file = *no_autosave;
        if (!config.no_autosave_cmdline)
            config.no_autosave = *no_autosave;
    }

    if (converted)
        write_ini_file(filename, &config);
    return ini_status::read;
}

bool write_ini_file(const std::string& filename, const game_config* config)
{
    const std::string tmpl = ini_file_template();
    if (!config)
        return g_file_set_contents(filename.c_str(), tmpl.c_str(), static_cast<gssize>(tmpl.size()), nullptr);

    key_file_ptr kf = key_file_new();
    if (!g_key_file_load_from_data(kf.get(), tmpl.c_str(), tmpl.size(), G_KEY_FILE_KEEP_COMMENTS, nullptr))
        return false;

    GKeyFile* k = kf.get();
    g_key_file_set_integer(k, GROUP, "difficulty", config->difficulty);
    g_key_file_set_string(k, GROUP, "name", config->name.value_or("").c_str());
    g_key_file_set_string(k, GROUP, "gender", config->gender.value_or("").c_str());
    g_key_file_set_string(k, GROUP, "stats", config->stats.value_or("").c_str());

    std::vector<const char*> pickup;
    if (config->auto_pickup)
        for (const auto& name : *config->auto_pickup)
            pickup.push_back(name.c_str());
    g_key_file_set_string_list(k, GROUP, "auto-pickup", pickup.data(), pickup.size());

    g_key_file_set_boolean(k, GROUP, "no-autosave", config->no_autosave_file);
    const auto scheme = static_cast<ui_colour_scheme>(config->colour_scheme);
    g_key_file_set_string(k, GROUP, "colours", ui_colour_scheme_string(scheme < UI_COLOUR_SCHEME_MAX ? scheme : TRADITIONAL));
    g_key_file_set_integer(k, GROUP, "font-size", config->font_size);
    g_key_file_set_boolean(k, GROUP, "fullscreen", config->fullscreen);

    return g_key_file_save_to_file(k, filename.c_str(), nullptr);
}

void config_load(const std::string& filename, game_config& config)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(filename, ec) && !write_ini_file(filename, nullptr))
        std::fprintf(stderr, _("Could not write the configuration file %s.\n"), filename.c_str());

    std::string error;
    if (parse_ini_file(filename, config, &error) != ini_status::unreadable)
        return;

    // The file may hold the number of games won: keep it rather than overwrite it.
    const std::string backup = filename + ".bak";
    fs::rename(filename, backup, ec);
    if (ec) {
        std::fprintf(stderr, _("Unable to parse configuration file: %s\n"), error.c_str());
        return;
    }
    std::fprintf(stderr, _("The configuration file %s could not be read (%s); it was kept as %s.\n"),
                 filename.c_str(), error.c_str(), backup.c_str());
    write_ini_file(filename, nullptr);
}

void parse_autopickup_settings(const std::vector<std::string>* settings, autopickup_flags& flags)
{
    flags.fill(false);
    if (!settings)
        return;
    for (const auto& name : *settings) {
        const item_t type = item_t_value(name);
        if (type != IT_NONE)
            flags[type] = true;
    }
}

std::vector<std::string> compose_autopickup_settings(const autopickup_flags& flags)
{
    std::vector<std::string> names;
    for (int t = IT_NONE + 1; t < IT_MAX; t++)
        if (flags[t])
            names.emplace_back(item_t_string(static_cast<item_t>(t)));
    return names;
}

std::optional<std::string> verbose_autopickup_settings(const autopickup_flags& flags)
{
    std::string out;
    for (int t = IT_NONE + 1; t < IT_MAX; t++) {
        if (!flags[t])
            continue;
        if (!out.empty())
            out += ", ";
        out += _(item_name_pl(static_cast<item_t>(t)));
    }
    if (out.empty())
        return std::nullopt;
    return out;
}

player_sex parse_gender(char gender)
{
    switch (gender) {
    case 'f':
    case 'F':
        return PS_FEMALE;
    case 'm':
    case 'M':
        return PS_MALE;
    default:
        return PS_NONE;
    }
}

const char* compose_gender(player_sex sex)
{
    switch (sex) {
    case PS_MALE:
        return "m";
    case PS_FEMALE:
        return "f";
    default:
        return " ";
    }
}

std::string config_hotkey(std::string_view label)
{
    // The first character may take several bytes.
    std::size_t first = label.empty() ? 0 : 1;
    while (first < label.size() && (static_cast<unsigned char>(label[first]) & 0xC0) == 0x80)
        first++;
    return strf("`KEY`%.*s`end`%s", static_cast<int>(first), label.data(), std::string(label.substr(first)).c_str());
}

#include "ui/display.h"

namespace {

const char* yes_no(bool value)
{
    return value ? _("yes") : _("no");
}

std::string lower(const char* text)
{
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void configure_name()
{
    const char* message = _("By what name shall all your characters be called?");
    const std::vector<std::string> options = {config_hotkey(_("Enter a name")), config_hotkey(_("not defined"))};
    const int choice = display_menu(_("Character name"), message, options);
    if (choice == 0) {
        auto name = display_get_string(_("Choose default name"), message, config.name ? config.name->c_str() : nullptr, 45);
        if (name)
            config.name = *name;
    } else if (choice == 1) {
        config.name.reset();
    }
}

void configure_gender()
{
    const std::vector<std::string> options = {config_hotkey(_("Female")), config_hotkey(_("Male")), config_hotkey(_("not defined"))};
    const player_sex sex = config.gender ? parse_gender(config.gender->front()) : PS_NONE;
    const int initial = sex == PS_FEMALE ? 0 : sex == PS_MALE ? 1 : 2;
    switch (display_menu(_("Character gender"), _("Shall your future characters be male or female?"), options, {}, {}, initial)) {
    case 0:
        config.gender = "f";
        break;
    case 1:
        config.gender = "m";
        break;
    case 2:
        config.gender.reset();
        break;
    default:
        break;
    }
}

void configure_stats()
{
    const int preset = player_select_bonus_stats(true);
    if (preset > 0)
        config.stats = std::string(1, static_cast<char>(preset));
    else if (preset == 0)
        config.stats.reset();
}

void configure_autopickup()
{
    autopickup_flags flags;
    parse_autopickup_settings(config.auto_pickup ? &*config.auto_pickup : nullptr, flags);
    display_config_autopickup(flags);
    auto names = compose_autopickup_settings(flags);
    if (names.empty())
        config.auto_pickup.reset();
    else
        config.auto_pickup = std::move(names);
}

void configure_colours()
{
    std::vector<std::string> options;
    for (int s = 0; s < UI_COLOUR_SCHEME_MAX; s++)
        options.push_back(strf("`KEY`%c`end`) %s", 'a' + s, lower(ui_colour_scheme_string(static_cast<ui_colour_scheme>(s))).c_str()));
    const int choice = display_menu(_("Colour scheme"), _("Select a UI colour scheme:"), options, {}, {}, config.colour_scheme);
    if (choice >= 0) {
        config.colour_scheme = choice;
        colours_init(choice);
    }
}

void configure_font_size()
{
    const std::string current = std::to_string(config.font_size);
    auto answer = display_get_string(_("Default font size"), _("Font size (6 - 48): "), current.c_str(), 2);
    if (!answer)
        return;
    char* end = nullptr;
    const long size = std::strtol(answer->c_str(), &end, 10);
    if (*end != '\0' || size < 6 || size > 48) {
        display_show_message(_("Error"), _("Invalid font size"), 0);
        return;
    }
    config.font_size = static_cast<int>(size);
    display_change_font();
}

std::string stats_detail()
{
    if (config.stats && !config.stats->empty())
        if (const char* desc = player_bonus_stat_desc(config.stats->front()))
            return desc;
    return _("not defined");
}

std::string gender_detail()
{
    const player_sex sex = config.gender && !config.gender->empty() ? parse_gender(config.gender->front()) : PS_NONE;
    return _(player_sex_desc[sex]);
}

} // namespace

void configure_defaults(const char* inifile)
{
    const char* labels[] = {
        N_("Character name"), N_("Character gender"), N_("Character stats"), N_("Configure auto-pickup"),
        N_("Autosave on map change"), N_("Colour scheme"), N_("Configure font size"), N_("Full screen mode"),
    };
    int choice = 0;
    for (;;) {
        autopickup_flags flags;
        parse_autopickup_settings(config.auto_pickup ? &*config.auto_pickup : nullptr, flags);
        const std::vector<std::string> details = {
            config.name ? *config.name : _("not defined"),
            gender_detail(),
            stats_detail(),
            verbose_autopickup_settings(flags).value_or(_("not defined")),
            yes_no(!config.no_autosave),
            lower(ui_colour_scheme_string(static_cast<ui_colour_scheme>(config.colour_scheme))),
            std::to_string(config.font_size),
            yes_no(config.fullscreen),
        };
        std::vector<std::string> options;
        for (int i = 0; i < 8; i++)
            options.push_back(strf("`KEY`%c`end`) %s", 'a' + i, _(labels[i])));

        choice = display_menu(_("Configure game defaults"), _("Options left \"not defined\" are chosen when a new game begins."),
                              options, {}, details, choice);
        switch (choice) {
        case 0: configure_name(); break;
        case 1: configure_gender(); break;
        case 2: configure_stats(); break;
        case 3: configure_autopickup(); break;
        case 4:
            config.no_autosave = !config.no_autosave;
            config.no_autosave_file = config.no_autosave;
            break;
        case 5: configure_colours(); break;
        case 6: configure_font_size(); break;
        case 7:
            config.fullscreen = !config.fullscreen;
            display_toggle_fullscreen(false);
            break;
        default:
            write_ini_file(inifile, &config);
            return;
        }
    }
}
