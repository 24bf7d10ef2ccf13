// Articles and grammatical cases of noun phrases.
#pragma once

#include <cstdint>

enum grammar_case : std::uint8_t { GC_NOM, GC_ACC, GC_DAT, GC_GEN, GC_MAX };

enum article_t : std::uint8_t { ART_NONE, ART_DEF, ART_INDEF, ART_POSS };
