// The message log and the text helpers.
#include <gtest/gtest.h>

#include "core/utils.h"

TEST(MessageLog, RepeatsWithinATurnAreKeptOnce)
{
    // Entries carry the turn they were made in; the same text twice in one turn is refused, but a
    // new turn accepts it again.
    auto log = log_new();
    log_set_time(log.get(), 3);
    EXPECT_TRUE(log_add_entry(log.get(), "%s", "Nothing happens."));
    EXPECT_FALSE(log_add_entry(log.get(), "%s", "Nothing happens."));
    log_set_time(log.get(), 4);
    EXPECT_TRUE(log_add_entry(log.get(), "%s", "Nothing happens."));
    // Moving to turn 5 commits turn 4's text, so two entries are kept.
    log_set_time(log.get(), 5);

    ASSERT_EQ(log_length(log.get()), 2u);
    EXPECT_EQ(log_get_entry(log.get(), 0).message, "Nothing happens.");
    EXPECT_EQ(log_get_entry(log.get(), 0).gtime, 3u);
    EXPECT_EQ(log_get_entry(log.get(), 1).gtime, 4u);
}

TEST(MessageLog, ATurnJoinsItsMessages)
{
    auto log = log_new();
    log_set_time(log.get(), 7);
    log_add_entry(log.get(), "You hit the %s.", "rat");
    log_add_entry(log.get(), "%s", "The rat dies.");
    // Messages of one turn are joined with a single space in the buffer until the turn changes.
    EXPECT_EQ(log->buffer, "You hit the rat. The rat dies.");
    log_set_time(log.get(), 8);
    ASSERT_EQ(log_length(log.get()), 1u);
    EXPECT_EQ(log_get_entry(log.get(), 0).gtime, 7u);
    EXPECT_EQ(log_get_entry(log.get(), 0).message, "You hit the rat. The rat dies.");

    // A quiet turn adds nothing.
    log_set_time(log.get(), 9);
    // An empty buffer is not committed, so a quiet turn leaves the count at one.
    EXPECT_EQ(log_length(log.get()), 1u);
}

TEST(MessageLog, KeepsTheNewestHundredAndDropsWhenInactive)
{
    auto log = log_new();
    for (std::uint32_t t = 1; t <= 150; t++) {
        log_add_entry(log.get(), "turn %u", t);
        // Each change of turn commits that turn's single message.
        log_set_time(log.get(), t + 1);
    }
    ASSERT_EQ(log_length(log.get()), LOG_MAX_LENGTH);
    // Of 150 turns the oldest 50 are dropped, so the first kept entry is turn 150 - 100 + 1 = 51.
    EXPECT_EQ(log_get_entry(log.get(), 0).message, "turn 51");

    log_disable(log.get());
    EXPECT_FALSE(log_add_entry(log.get(), "%s", "hidden"));
    log_enable(log.get());
    EXPECT_TRUE(log_add_entry(log.get(), "%s", "shown"));
    // A disabled log and a null log both refuse entries by returning false.
    EXPECT_FALSE(log_add_entry(nullptr, "%s", "no log"));
    // Valid indices are 0..99, so index 100 must abort.
    EXPECT_DEATH(log_get_entry(log.get(), 100), "id < log_length");
}

TEST(MessageLog, SerializesAndRestores)
{
    auto log = log_new();
    log_add_entry(log.get(), "%s", "old");
    log_set_time(log.get(), 2);
    log_add_entry(log.get(), "%s", "current");
    auto copy = log_deserialize(log_serialize(log.get()));
    ASSERT_TRUE(copy);
    // The uncommitted turn comes back in the buffer and in lastmsg, not among the entries.
    EXPECT_EQ(copy->buffer, "current");
    EXPECT_EQ(copy->lastmsg, "current");
    ASSERT_EQ(log_length(copy.get()), 1u);
    EXPECT_EQ(log_get_entry(copy.get(), 0).message, "old");

    // A wrongly typed gtime and an array root are both refused rather than half-restored.
    EXPECT_FALSE(log_deserialize(nlohmann::ordered_json::parse(R"({"entries": [{"gtime": "x"}]})")));
    EXPECT_FALSE(log_deserialize(nlohmann::ordered_json::parse("[]")));
}

TEST(TextWrap, Cases)
{
    struct {
        const char* input;
        int width, indent;
        text expected;
    } cases[] = {
        {"`KEY`a`end`)ttack", 7, 0, {"`KEY`a`end`)ttack"}},
        {"one two three", 7, 0, {"one two", "three"}},
        {"one two three", 7, 2, {"one two", "  three"}},
        {"", 10, 0, {}},
        {"line\n", 10, 0, {"line"}},
        {"a\n\nb", 10, 2, {"a", "", "b"}},
        {"a\r\nb\rc", 10, 0, {"a", "b", "c"}},
        // After a line break the next line is not indented.
        {"aaa bbb\nccc ddd", 3, 1, {"aaa", " bb", " b", "ccc", " dd", " d"}},
        // Characters, not bytes, are counted.
        {"\xc3\xa4\xc3\xb6\xc3\xbc x", 3, 0, {"\xc3\xa4\xc3\xb6\xc3\xbc", "x"}},
        // Words longer than the line are broken hard; an indent that fills the line is dropped.
        {"abcdefgh", 3, 0, {"abc", "def", "gh"}},
        {"abc def", 2, 5, {"ab", "c", "de", "f"}},
        {"abcdef", 2, 2, {"ab", "cd", "ef"}},
        {"abcdef", 3, 2, {"abc", "  d", "  e", "  f"}},
        // A lone backtick opens a tag that never closes; wrapping still ends.
        {"don`t stop", 4, 0, {"don`t stop"}},
    };
    // Each row also pins down edge cases: empty input gives no lines, a trailing newline adds
    // none, \n\n keeps an empty line, and \r\n and \r both break.
    for (const auto& c : cases)
        EXPECT_EQ(text_wrap(c.input, c.width, c.indent), c.expected) << c.input;
}

TEST(TextWrap, NoLineIsWiderThanTheWidth)
{
    const std::string words = "a bb ccc dddd eeeee ffffff ggggggg\nhh iii jjjjjjjjjjjjjjjj k";
    // Indents up to 14 exceed every width tried, so the indent-dropping rule is exercised on each
    // width.
    for (int width = 1; width <= 12; width++)
        for (int indent = 0; indent <= 14; indent++)
            for (const std::string& line : text_wrap(words, width, indent))
                ASSERT_LE(utf8_length(line), static_cast<std::size_t>(width))
                    << "width " << width << " indent " << indent << ": '" << line << "'";
}

TEST(TextHelpers, LinesAndMarkup)
{
    text t = text_append({"ab"}, {"\xc3\xa4\xc3\xa4\xc3\xa4", "`EMPH`x"});
    ASSERT_EQ(t.size(), 3u);
    // The longest line is "`EMPH`x" at seven characters, so tags count here, while "äää" counts
    // three.
    EXPECT_EQ(text_get_longest_line(t), 7u);
    EXPECT_EQ(str_strip("`EMPH`bold`end` text"), "bold text");
    EXPECT_EQ(str_prepare_for_saving("`TITLE`Hi`end`"), "Hi\r\n");
    // Saving wraps at 78 characters and indents the next line by two: 78 x's, then "  xx y".
    EXPECT_EQ(str_prepare_for_saving(std::string(80, 'x') + " y"),
              std::string(78, 'x') + "\r\n  xx y\r\n");

    std::string s = "the iron dagger";
    str_capitalize(s);
    EXPECT_EQ(s, "The Iron Dagger");
    EXPECT_STREQ(a_an("apple"), "an");
    EXPECT_STREQ(a_an("Orc"), "an");
    EXPECT_STREQ(a_an("rat"), "a");
    // An empty word gets "a".
    EXPECT_STREQ(a_an(""), "a");
}

TEST(TextHelpers, NumberWords)
{
    EXPECT_EQ(int2str(0), "no");
    EXPECT_EQ(int2str(7), "seven");
    EXPECT_EQ(int2str(20), "twenty");
    // Numbers after twenty are written as digits.
    EXPECT_EQ(int2str(21), "21");
    EXPECT_EQ(int2time_str(0), "never");
    EXPECT_EQ(int2time_str(2), "twice");
    EXPECT_EQ(int2time_str(3), "thrice");
    EXPECT_EQ(int2time_str(5), "5 times");
}

TEST(TextHelpers, StringLists)
{
    text list = strv_new();
    EXPECT_EQ(strv_append(list, "a"), 1u);
    EXPECT_EQ(strv_append_unique(list, "b"), 2u);
    // A duplicate is not added and gives 0 instead of the new length.
    EXPECT_EQ(strv_append_unique(list, "a"), 0u);
    EXPECT_EQ(list, (text{"a", "b"}));
}

TEST(TextHelpers, BlankText)
{
    for (const char* blank : {"", " ", " \t\n "})
        EXPECT_TRUE(str_is_blank(blank)) << '"' << blank << '"';
    // A lone backtick counts as text.
    for (const char* text : {"a", "  a ", "`"})
        EXPECT_FALSE(str_is_blank(text)) << '"' << text << '"';
}

// Messages start with the capital of whatever letter a name begins with.
TEST(TextHelpers, CapitalisingTheFirstLetterMapsItFully)
{
    EXPECT_EQ(str_capitalize_first("potion"), "Potion");
    EXPECT_EQ(str_capitalize_first("élan vital"), "Élan vital");
    // Full case mapping can lengthen the text: ß becomes "SS", and the rest of the word is
    // untouched.
    EXPECT_EQ(str_capitalize_first("ßig"), "SSig") << "a capital longer than its letter";
    EXPECT_EQ(str_capitalize_first(""), "");
    // An invalid UTF-8 start byte is returned as it is.
    EXPECT_EQ(str_capitalize_first("\xff" "abc"), "\xff" "abc") << "broken text is left alone";
}
