// Stationary objects.
#include "dungeon/sobjects.h"

#include "core/assert.h"

const char* so_get_desc(sobject_t s)
{
    return sobjects[s].description ? _(sobjects[s].description) : nullptr;
}

std::string so_get_name(sobject_t s, bool definite, grammar_case gcase)
{
    morvu_assert(s != LS_NONE && s < LS_MAX);
    article_t article = sobjects[s].article;
    // "your home" stays yours when referred to again.
    if (definite && article != ART_POSS)
        article = ART_DEF;
    return noun_phrase(_(sobjects[s].description), article, gcase, false, false);
}
