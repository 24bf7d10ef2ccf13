// Noun phrases: marked nouns declined from the catalogue's grammar tables,
// English nouns with the English article rules.
#include "core/grammar.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/assert.h"
#include "core/utils.h"
#include "core/i18n.h"

namespace {

// Up to four case forms, in case order; fewer when the text lists fewer.
using case_forms = std::vector<std::string>;

// One row of an article or ending table.
struct grammar_class {
    std::string marker;
    case_forms forms;
    std::optional<case_forms> plural_forms;
};

using grammar_table = std::vector<grammar_class>;

std::vector<std::string_view> split(std::string_view text, char sep, std::size_t max = SIZE_MAX)
{
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < max) {
        std::size_t at = text.find(sep);
        if (at == std::string_view::npos)
            break;
        parts.push_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    parts.push_back(text);
    return parts;
}

// An empty text is one empty form, so there is always a form to select.
case_forms split_forms(std::string_view text, char sep)
{
    case_forms forms;
    for (std::string_view form : split(text, sep))
        if (forms.size() < GC_MAX)
            forms.emplace_back(form);
    return forms;
}

// The form for the case; a missing or empty one repeats the nearest earlier non-empty form.
const std::string& select_form(const case_forms& forms, grammar_case gcase)
{
    morvu_assert(!forms.empty());
    std::size_t at = std::min<std::size_t>(gcase, forms.size() - 1);
    while (at > 0 && forms[at].empty())
        at--;
    return forms[at];
}

// "class:f1,f2,f3,f4|p1,p2,p3,p4"; false when the row has no class.
bool parse_class(std::string_view row, char name_sep, grammar_class& out)
{
    std::size_t at = row.find(name_sep);
    if (at == std::string_view::npos || at == 0)
        return false;
    out.marker = std::string(row.substr(0, at));
    std::vector<std::string_view> numbers = split(row.substr(at + 1), '|', 2);
    out.forms = split_forms(numbers[0], ',');
    if (numbers.size() > 1)
        out.plural_forms = split_forms(numbers[1], ',');
    return true;
}

grammar_table parse_article_table(std::string_view text)
{
    grammar_table table;
    if (text.find(':') == std::string_view::npos)
        return table;
    for (std::string_view row : split(text, '\n')) {
        grammar_class cls;
        if (parse_class(row, ':', cls))
            table.push_back(std::move(cls));
    }
    return table;
}

// Ending tables: 0 without article, 1 definite, 2 indefinite and possessive.
using ending_tables = std::array<grammar_table, 3>;

ending_tables parse_ending_tables(std::string_view text)
{
    ending_tables tables;
    if (text.find('=') == std::string_view::npos)
        return tables;
    for (std::string_view row : split(text, '\n')) {
        std::size_t at = row.find(':');
        if (at == std::string_view::npos)
            continue;
        std::string_view kind = row.substr(0, at);
        grammar_table* table = kind == "none"    ? &tables[0]
                               : kind == "def"   ? &tables[1]
                               : kind == "indef" ? &tables[2]
                                                 : nullptr;
        if (!table)
            continue;
        for (std::string_view entry : split(row.substr(at + 1), ';')) {
            grammar_class cls;
            if (parse_class(entry, '=', cls))
                table->push_back(std::move(cls));
        }
    }
    return tables;
}

// The catalogue is consulted once: a language chosen later is not re-read.
const grammar_table& article_table(article_t article)
{
    static const grammar_table def = parse_article_table(C_("grammar", "the"));
    static const grammar_table poss = parse_article_table(C_("grammar", "your"));
    static const grammar_table indef = parse_article_table(C_("grammar", "a/an"));
    morvu_assert(article != ART_NONE);
    return article == ART_DEF ? def : article == ART_POSS ? poss : indef;
}

const grammar_table& ending_table(article_t article)
{
    static const ending_tables tables = parse_ending_tables(C_("grammar", "adjective endings"));
    return tables[article == ART_NONE ? 0 : article == ART_DEF ? 1 : 2];
}

bool adjectives_after()
{
    static const bool after = std::string_view(C_("grammar", "adjective position")) == "after";
    return after;
}

// The row for the marker, trying the whole marker first, then ever shorter prefixes.
const grammar_class* find_class(const grammar_table& table, std::string_view marker)
{
    for (std::size_t len = marker.size(); len > 0; len--)
        for (const grammar_class& cls : table)
            if (cls.marker == marker.substr(0, len))
                return &cls;
    return nullptr;
}

// The form of a row for case and number; none when the row lists no plural.
const std::string* class_form(const grammar_class& cls, grammar_case gcase, bool plural)
{
    if (!plural)
        return &select_form(cls.forms, gcase);
    if (!cls.plural_forms)
        return nullptr;
    return &select_form(*cls.plural_forms, gcase);
}

std::size_t marker_length(const char* noun)
{
    std::size_t len = 0;
    while (len < 3 && noun[len] >= 'a' && noun[len] <= 'z')
        len++;
    return len > 0 && noun[len] == ':' ? len : 0;
}

std::string replace_tildes(std::string_view text, std::string_view ending)
{
    std::string out;
    for (char c : text) {
        if (c == '~')
            out += ending;
        else
            out += c;
    }
    return out;
}

// Words joined by one blank; an empty word adds no blank.
std::string join(std::string_view first, std::string_view second)
{
    if (first.empty())
        return std::string(second);
    if (second.empty())
        return std::string(first);
    std::string out(first);
    out += ' ';
    out += second;
    return out;
}

bool ends_with_apostrophe(std::string_view article)
{
    return article.ends_with('\'') || article.ends_with("\u2019");
}

// Whether a number written in digits is said starting with a vowel: eight, eleven, eighteen, eighty.
bool number_starts_with_vowel(std::string_view digits)
{
    if (digits.front() == '8')
        return true;
    // The leading group of up to three digits is said first: "eighteen thousand".
    const std::size_t group = (digits.size() - 1) % 3 + 1;
    return group == 2 && (digits.starts_with("11") || digits.starts_with("18"));
}

std::string append_english(article_t article, bool plural, std::string_view text)
{
    switch (article) {
    case ART_DEF: return join("the", text);
    case ART_POSS: return join("your", text);
    case ART_INDEF:
        if (plural)
            return std::string(text);
        return join(english_indefinite_article(text), text);
    case ART_NONE: break;
    }
    return std::string(text);
}

std::string marked_phrase(const char* noun, std::size_t marker_len, const char* adjectives, article_t article,
                          grammar_case gcase, bool plural)
{
    std::string_view marker(noun, marker_len);
    std::vector<std::string_view> numbers = split(std::string_view(noun + marker_len + 1), '|', 2);
    std::string_view part = plural && numbers.size() > 1 ? numbers[1] : numbers[0];
    // An empty part ("f:|...", "f:") is one empty form: the noun adds no word.
    const case_forms forms = split_forms(part, ';');
    const std::string& form = select_form(forms, gcase);

    const grammar_class* ending_cls = find_class(ending_table(article), marker);
    const std::string* ending_form = ending_cls ? class_form(*ending_cls, gcase, plural) : nullptr;
    std::string_view ending = ending_form ? std::string_view(*ending_form) : std::string_view();

    std::string declined_noun = replace_tildes(form, ending);
    std::string declined_adj = adjectives ? replace_tildes(adjectives, ending) : std::string();
    std::string text = adjectives_after() ? join(declined_noun, declined_adj) : join(declined_adj, declined_noun);

    if (article == ART_NONE)
        return text;
    const grammar_class* article_cls = find_class(article_table(article), marker);
    if (!article_cls)
        return append_english(article, plural, text);
    const std::string* art = class_form(*article_cls, gcase, plural);
    if (!art || art->empty())
        return text;
    if (ends_with_apostrophe(*art))
        return *art + text;
    return join(*art, text);
}

std::string without_tildes(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != '~')
            out += c;
    return out;
}

// The result is built apart and copied in, so an argument may come from the ring.
const char* keep(std::string text)
{
    static std::array<std::string, 8> ring;
    static std::size_t next = 0;
    std::string& buf = ring[next];
    next = (next + 1) % ring.size();
    buf = std::move(text);
    return buf.c_str();
}

} // namespace

bool noun_has_class(const char* noun)
{
    return noun && marker_length(noun) > 0;
}

const char* noun_phrase_adj(const char* noun, const char* adjectives, article_t article, grammar_case gcase, bool plural,
                            bool capitalise)
{
    morvu_assert(noun != nullptr && gcase < GC_MAX);
    if (adjectives && !*adjectives)
        adjectives = nullptr;

    std::string phrase;
    if (std::size_t marker_len = marker_length(noun))
        phrase = marked_phrase(noun, marker_len, adjectives, article, gcase, plural);
    else
        phrase = append_english(article, plural, join(adjectives ? without_tildes(adjectives) : std::string(), noun));

    if (capitalise)
        phrase = str_capitalize_first(std::move(phrase));
    return keep(std::move(phrase));
}

const char* noun_phrase(const char* noun, article_t article, grammar_case gcase, bool plural, bool capitalise)
{
    return noun_phrase_adj(noun, nullptr, article, gcase, plural, capitalise);
}

const char* noun_plural(const char* noun)
{
    morvu_assert(noun != nullptr);
    if (noun_has_class(noun))
        return noun_phrase(noun, ART_NONE, GC_NOM, true, false);
    return keep(std::string(noun) + 's');
}

const char* noun_genitive_attribute(const char* noun)
{
    morvu_assert(noun != nullptr);
    if (noun_has_class(noun))
        return noun_phrase(noun, ART_DEF, GC_GEN, false, false);
    return noun;
}

const char* adjective_positive(const char* adjectives)
{
    morvu_assert(adjectives != nullptr);
    return keep(without_tildes(adjectives));
}

const char* english_indefinite_article(std::string_view text)
{
    const std::size_t digits = text.find_first_not_of("0123456789");
    const std::string_view number = text.substr(0, digits);
    if (!number.empty())
        return number_starts_with_vowel(number) ? "an" : "a";
    return !text.empty() && std::string_view("aeiouAEIOU").find(text[0]) != std::string_view::npos ? "an" : "a";
}
