// Noun phrases: articles, cases, plural and adjective endings, from the
// grammar tables of the message catalogue, or the English rules without them.
#pragma once

#include <cstdint>
#include <string_view>

enum grammar_case : std::uint8_t { GC_NOM, GC_ACC, GC_DAT, GC_GEN, GC_MAX };

enum article_t : std::uint8_t { ART_NONE, ART_DEF, ART_INDEF, ART_POSS };

// The returned texts live in a ring of eight buffers: valid until eight
// further phrases have been built.
const char* noun_phrase_adj(const char* noun, const char* adjectives, article_t article, grammar_case gcase, bool plural,
                            bool capitalise);
const char* noun_phrase(const char* noun, article_t article, grammar_case gcase, bool plural, bool capitalise);
// A marked noun's nominative plural; an English noun with "s" appended.
const char* noun_plural(const char* noun);
// A marked noun's definite genitive singular; an English noun itself.
const char* noun_genitive_attribute(const char* noun);
// Whether the noun starts with a class marker ("f:...").
bool noun_has_class(const char* noun);
// "an" when the text is spoken starting with a vowel, else "a" (untranslated):
// a leading number counts as said, "an 18 carats emerald", "a 1800 ...".
const char* english_indefinite_article(std::string_view text);
// The adjectives without their ending marks.
const char* adjective_positive(const char* adjectives);
