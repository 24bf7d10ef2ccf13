// Noun phrases (the English rules; catalogue grammar tables follow).
#include "core/grammar.h"

#include <array>
#include <cctype>
#include <string>

#include "core/assert.h"

namespace {

std::string& next_buffer()
{
    static std::array<std::string, 8> ring;
    static unsigned next = 0;
    std::string& buf = ring[next];
    next = (next + 1) % ring.size();
    buf.clear();
    return buf;
}

void append_without_tildes(std::string& out, const char* text)
{
    for (const char* c = text; *c; c++)
        if (*c != '~')
            out += *c;
}

} // namespace

bool noun_has_class(const char* noun)
{
    if (!noun)
        return false;
    int letters = 0;
    while (letters < 3 && std::islower(static_cast<unsigned char>(noun[letters])))
        letters++;
    return letters > 0 && noun[letters] == ':';
}

const char* noun_phrase_adj(const char* noun, const char* adjectives, article_t article, grammar_case gcase, bool plural,
                            bool capitalise)
{
    morvu_assert(noun != nullptr && gcase < GC_MAX);
    std::string& out = next_buffer();
    std::string text;
    if (adjectives && *adjectives) {
        append_without_tildes(text, adjectives);
        text += ' ';
    }
    text += noun;
    switch (article) {
    case ART_DEF: out = "the "; break;
    case ART_INDEF:
        if (!plural)
            out = std::string("aeiouAEIOU").find(text[0]) != std::string::npos && text[0] ? "an " : "a ";
        break;
    case ART_POSS: out = "your "; break;
    default: break;
    }
    out += text;
    if (capitalise && !out.empty())
        out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out.c_str();
}

const char* noun_phrase(const char* noun, article_t article, grammar_case gcase, bool plural, bool capitalise)
{
    return noun_phrase_adj(noun, nullptr, article, gcase, plural, capitalise);
}

const char* noun_plural(const char* noun)
{
    morvu_assert(noun != nullptr);
    std::string& out = next_buffer();
    out = noun;
    out += 's';
    return out.c_str();
}

const char* noun_genitive_attribute(const char* noun)
{
    morvu_assert(noun != nullptr);
    return noun;
}

const char* adjective_positive(const char* adjectives)
{
    morvu_assert(adjectives != nullptr);
    std::string& out = next_buffer();
    append_without_tildes(out, adjectives);
    return out.c_str();
}
