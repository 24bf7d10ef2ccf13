// Opens the game's screen, shows a line and fails an assertion, for the report's end-to-end test.
#include <cstdlib>
#include <string>

#include "core/assert.h"
#include "ui/display.h"

int main()
{
    if (!display_init())
        return 1;
    display_show_message("Probe", "The screen is open; press a key to fail an assertion.", 0);
    const std::string reason = std::getenv("MORVU_PROBE_REASON") ? std::getenv("MORVU_PROBE_REASON") : "";
    morvu_assert(reason == "the probe is satisfied");
    return 0;
}
