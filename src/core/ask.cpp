// The installed answering table, and the silent one used when none is.
#include "core/ask.h"

namespace {

// Declines every question (false, 0, an empty optional, GD_NONE, pos_invalid, -1, null), and its
// display entries do nothing. It is initialized by position, so its entries must follow
// ask_table's member order.
const ask_table silent_table = {
    [] { return false; },
    [](const char*, const char*, const char*, const char*) { return false; },
    [](const char*, int) { return 0; },
    [](const char*, const char*, const char*, int) { return std::optional<std::string>(); },
    [](const char*, const char*, const std::array<bool, GD_MAX>*) { return GD_NONE; },
    [](const char*, bool, bool, int, bool, bool) { return pos_invalid; },
    [](const char*, const char*, const std::vector<std::string>&, const std::vector<bool>&,
       const std::vector<std::string>&) { return -1; },
    [](const char*, player*, std::unique_ptr<inventory>*, display_inv_callbacks*, bool, bool, bool,
       ask_item_filter) -> item* { return nullptr; },
    [](const char*, player*, spell_t, spell_filter) -> spell* { return nullptr; },
    [](const char*, const std::string&) {},
    [](const std::string&) {},
    [] {},
    [] {},
    [](position, wchar_t, colour_t) {},
    [](position, wchar_t, colour_t, bool) {},
    [] {},
    [](int) {},
    [] {},
    [] {},
};

// Starts at the silent table, so ask_installed never meets a null pointer.
const ask_table* installed = &silent_table;

} // namespace

void ask_install(const ask_table* table)
{
    // Passing null restores the silent table.
    installed = table ? table : &silent_table;
}

const ask_table& ask_installed()
{
    // A reference held across a later ask_install still refers to the previously installed table.
    return *installed;
}
