// The message log and text helpers: wrapping, mark-up stripping, number words.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

constexpr std::size_t LOG_MAX_LENGTH = 100;

struct message_log_entry {
    std::uint32_t gtime;
    std::string message;
};

struct message_log {
    std::uint32_t gtime = 0;
    std::int32_t active = 1;
    std::string buffer;
    std::optional<std::string> lastmsg;
    std::deque<message_log_entry> entries;
};

std::unique_ptr<message_log> log_new();
bool log_add_entry(message_log* log, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void log_set_time(message_log* log, std::uint32_t gtime);
std::size_t log_length(const message_log* log);
const message_log_entry& log_get_entry(const message_log* log, std::size_t id);
void log_enable(message_log* log);
void log_disable(message_log* log);
nlohmann::ordered_json log_serialize(const message_log* log);
// None when the stored log is malformed.
std::unique_ptr<message_log> log_deserialize(const nlohmann::ordered_json& json);

// A list of lines or names.
using text = std::vector<std::string>;

text text_wrap(std::string_view str, int width, int indent);
text text_append(text first, text second);
std::size_t text_get_longest_line(const text& lines);

// Number of characters (not bytes) of a UTF-8 text.
std::size_t utf8_length(std::string_view str);

std::string str_strip(std::string_view str);
// Whether the text holds nothing but white space.
bool str_is_blank(std::string_view str);
std::string str_prepare_for_saving(std::string_view str);
void str_capitalize(std::string& str);
// The first character in upper case, by full Unicode case mapping.
std::string str_capitalize_first(std::string str);
bool str_starts_with_vowel(std::string_view str);
const char* a_an(std::string_view str);
std::string int2str(int val);
std::string int2time_str(int val);

text strv_new();
std::size_t strv_append(text& list, std::string_view str);
std::size_t strv_append_unique(text& list, std::string_view str);

// Text from outside (a typed name, a file name) made safe for the mark-up printer:
// each backtick is doubled, which the printer shows as one backtick.
std::string markup_escape(std::string_view str);
