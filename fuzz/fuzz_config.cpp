// The settings file as a fuzz target.
#include <cstdlib>

#include "core/config.h"
#include "core/program.h"
#include "fuzz_files.h"
#include "fuzz_targets.h"

namespace {

// Older files name item types by glyph: each glyph becomes a name of its own.
std::vector<std::string> glyphs_to_names(const std::string& glyphs)
{
    std::vector<std::string> names;
    for (char c : glyphs)
        names.push_back(std::string("IT_") + c);
    return names;
}

bool printable(const std::string& s)
{
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

} // namespace

int morvu_fuzz_config(const std::uint8_t* data, std::size_t size)
{
    fuzz_write_file(morvu_inifile, fuzz_text(data, size));
    game_config read;
    std::string error;
    if (parse_ini_file(morvu_inifile, read, &error, glyphs_to_names) != ini_status::read)
        return 0;
    // Texts taken from the file hold no control characters.
    if ((read.name && !printable(*read.name)) || (read.gender && !printable(*read.gender))
        || (read.stats && !printable(*read.stats)))
        std::abort();
    if (read.auto_pickup)
        for (const auto& name : *read.auto_pickup)
            if (!printable(name))
                std::abort();
    // What was read is written and read back alike.
    if (!write_ini_file(morvu_inifile, &read))
        return 0;
    game_config again;
    if (parse_ini_file(morvu_inifile, again, &error) != ini_status::read || again.name != read.name
        || again.gender != read.gender || again.stats != read.stats || again.difficulty != read.difficulty)
        std::abort();
    return 0;
}
