// The hall of fame file as a fuzz target.
#include <cstdlib>

#include "core/program.h"
#include "fuzz_files.h"
#include "fuzz_targets.h"
#include "world/scores.h"

int morvu_fuzz_scores(const std::uint8_t* data, std::size_t size)
{
    fuzz_write_file(morvu_highscores, fuzz_text(data, size));
    const score_list list = scores_read(morvu_highscores).scores;
    for (const auto& s : list) {
        for (unsigned char c : s->player_name)
            if (c < 0x20 || c == 0x7f)
                std::abort();
        score_death_description(*s, true);
    }
    scores_to_string(list, list.empty() ? nullptr : list.back().get());
    // The entries read are written and read back alike.
    const std::string written = scores_to_json(list);
    fuzz_write_file(morvu_highscores, "");
    if (!list.empty() && !scores_save(list))
        std::abort();
    if (!list.empty() && scores_to_json(scores_read(morvu_highscores).scores) != written)
        std::abort();
    return 0;
}
