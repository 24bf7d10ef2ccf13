// The settings dialogue of the main menu: the defaults of every new game, written to "morvu.ini".
#include "app/settings.h"

#include <cctype>
#include <cstdlib>

#include "core/i18n.h"
#include "core/program.h"
#include "core/utils.h"
#include "player/player_settings.h"
#include "ui/colours.h"
#include "ui/display.h"
#include "ui/display_inventory.h"
#include "ui/display_player.h"

// Wraps the first character of label in the hot-key markup and appends the rest unchanged; an
// empty label gives empty markup with nothing after it.
std::string config_hotkey(std::string_view label)
{
    // The first character may take several bytes.
    std::size_t first = label.empty() ? 0 : 1;
    // Skips UTF-8 continuation bytes (10xxxxxx), so that a multi-byte first character is kept
    // whole; for "Édit" the two bytes of É make first 2, and the key is "É".
    while (first < label.size() && (static_cast<unsigned char>(label[first]) & 0xC0) == 0x80)
        first++;
    // The precision in %.*s prints exactly first bytes, because a string_view need not end in a
    // null character.
    return strf("`KEY`%.*s`end`%s", static_cast<int>(first), label.data(), std::string(label.substr(first)).c_str());
}

namespace {

// Translated at each call, so the detail column follows the current language.
const char* yes_no(bool value)
{
    return value ? _("yes") : _("no");
}

// Lowers byte by byte; the unsigned char cast keeps bytes above 127 from reaching tolower as
// negative values.
std::string lower(const char* text)
{
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A cancelled or blank name keeps the old default; "not defined" clears it, so each new game asks
// for a name; leaving the menu changes nothing.
void configure_name()
{
    const char* message = _("By what name shall all your characters be called?");
    const std::vector<std::string> options = {config_hotkey(_("Enter a name")), config_hotkey(_("not defined"))};
    const int choice = display_menu(_("Character name"), message, options);
    if (choice == 0) {
        auto name = display_get_string(_("Choose default name"), message, config.name ? config.name->c_str() : nullptr,
                                       static_cast<int>(PLAYER_NAME_MAX));
        if (name && !str_is_blank(*name))
            config.name = *name;
    } else if (choice == 1) {
        config.name.reset();
    }
}

void configure_gender()
{
    const std::vector<std::string> options = {config_hotkey(_("Female")), config_hotkey(_("Male")), config_hotkey(_("not defined"))};
    // Only the first character of the stored gender is parsed; an unset gender highlights "not
    // defined", index 2.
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
    // The menu was left without a choice: the stored gender stays as it was.
    default:
        break;
    }
}

void configure_stats()
{
    // A positive result is a preset, stored as a one-character string; zero clears the default; a
    // negative result leaves it untouched.
    const int preset = display_select_bonus_stats(true);
    if (preset > 0)
        config.stats = std::string(1, static_cast<char>(preset));
    else if (preset == 0)
        config.stats.reset();
}

// Round trip: the stored names become flags, the dialogue edits the flags, and the flags are
// composed back into names; an empty result clears the setting so that it reads "not defined".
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
    // One lettered entry per scheme, a, b, c and so on, in the enumeration's order.
    for (int s = 0; s < UI_COLOUR_SCHEME_MAX; s++)
        options.push_back(strf("`KEY`%c`end`) %s", 'a' + s, lower(ui_colour_scheme_string(static_cast<ui_colour_scheme>(s))).c_str()));
    const int choice = display_menu(_("Colour scheme"), _("Select a UI colour scheme:"), options, {}, {}, config.colour_scheme);
    // The chosen scheme is applied at once with colours_init, not only stored.
    if (choice >= 0) {
        config.colour_scheme = choice;
        colours_init(choice);
    }
}

void configure_font_size()
{
    const std::string current = std::to_string(config.font_size);
    // The answer is limited to two characters and prefilled with the current size.
    auto answer = display_get_string(_("Default font size"), _("Font size (6 - 48): "), current.c_str(), 2);
    if (!answer)
        return;
    char* end = nullptr;
    const long size = std::strtol(answer->c_str(), &end, 10);
    // The end check rejects trailing text: "1x" fails, and an empty answer parses as 0, which
    // fails the range; "60" also fails.
    if (*end != '\0' || size < 6 || size > 48) {
        display_show_message(_("Error"), _("Invalid font size"), 0);
        return;
    }
    config.font_size = static_cast<int>(size);
    // The new size takes effect immediately through display_change_font.
    display_change_font();
}

std::string stats_detail()
{
    // The first stats character is lowered before the lookup; a missing description falls through
    // to "not defined".
    if (config.stats && !config.stats->empty())
        if (const char* desc = player_bonus_stat_desc(std::tolower(static_cast<unsigned char>(config.stats->front()))))
            return desc;
    return _("not defined");
}

std::string gender_detail()
{
    // An empty or missing gender string counts as PS_NONE, whose description is shown.
    const player_sex sex = config.gender && !config.gender->empty() ? parse_gender(config.gender->front()) : PS_NONE;
    return _(player_sex_desc[sex]);
}

} // namespace

bool settings_write(const char* inifile)
{
    // On failure the player is told in a window, and the caller still gets false.
    if (write_ini_file(inifile, &config))
        return true;
    display_show_message(_("Error"), "\n" + strf(_("Could not write the configuration file %s."), inifile) + "\n", 1);
    return false;
}

void configure_defaults(const char* inifile)
{
    // N_ only marks the labels for translation; they are translated when the options are built.
    const char* labels[] = {
        N_("Character name"), N_("Character gender"), N_("Character stats"), N_("Configure auto-pickup"),
        N_("Autosave on map change"), N_("Colour scheme"), N_("Configure font size"), N_("Full screen mode"),
    };
    // Kept across passes so the menu reopens on the entry just edited.
    int choice = 0;
    for (;;) {
        // The auto-pickup flags are parsed again on every pass, so the details reflect the last
        // change.
        autopickup_flags flags;
        parse_autopickup_settings(config.auto_pickup ? &*config.auto_pickup : nullptr, flags);
        const std::vector<std::string> details = {
            config.name ? markup_escape(*config.name) : _("not defined"),
            gender_detail(),
            stats_detail(),
            verbose_autopickup_settings(flags).value_or(_("not defined")),
            yes_no(!config.no_autosave),
            lower(ui_colour_scheme_string(static_cast<ui_colour_scheme>(config.colour_scheme))),
            std::to_string(config.font_size),
            yes_no(config.fullscreen),
        };
        std::vector<std::string> options;
        // Eight entries, matching both the labels and the details, in the same order as the switch
        // below.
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
            // The file flag is toggled together with the game flag, so the file records the same
            // choice.
            config.no_autosave_file = config.no_autosave;
            break;
        case 5: configure_colours(); break;
        case 6: configure_font_size(); break;
        case 7:
            config.fullscreen = !config.fullscreen;
            // The stored flag is flipped first, and then the display is switched to match.
            display_toggle_fullscreen(false);
            break;
        // Any result other than an entry, such as leaving the menu, writes the file and ends the
        // dialogue.
        default:
            settings_write(inifile);
            return;
        }
    }
}

