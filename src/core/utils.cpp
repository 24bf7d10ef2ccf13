// The message log and the text helpers.
#include "core/utils.h"

#include <glib.h>

#include <algorithm>
#include <cstdarg>

#include "core/assert.h"
#include "core/i18n.h"

// A new log starts active and empty, at game time 0, as the defaults in message_log set it.
std::unique_ptr<message_log> log_new()
{
    return std::make_unique<message_log>();
}

// Messages of one turn are gathered in buffer, joined by single spaces; they become an entry only
// when log_set_time closes the turn. The result is false when the log is missing or disabled, or
// when the message repeats the previous one, and then nothing is added.
bool log_add_entry(message_log* log, const char* fmt, ...)
{
    if (!log || !log->active)
        return false;

    va_list args;
    va_start(args, fmt);
    std::string msg = vstrf(fmt, args);
    va_end(args);

    // Only the message just before is compared, so "You hit." twice gives "You hit." once, while
    // "You hit. It dies. You hit." is kept whole; log_set_time clears lastmsg, so a new turn may
    // repeat it.
    if (log->lastmsg && *log->lastmsg == msg)
        return false;
    if (!log->buffer.empty())
        log->buffer += ' ';
    log->buffer += msg;
    log->lastmsg = std::move(msg);
    return true;
}

// The buffer is stamped with the time of the turn it was written in, so it must be pushed before
// gtime takes the new value.
void log_set_time(message_log* log, std::uint32_t gtime)
{
    morvu_assert(log != nullptr);
    if (!log->buffer.empty()) {
        log->entries.push_back({log->gtime, std::move(log->buffer)});
        // A moved-from string is valid but unspecified, so it is cleared explicitly before the
        // next turn appends to it.
        log->buffer.clear();
    }
    log->lastmsg.reset();
    // A loop rather than one pop, because a loaded log may hold more than LOG_MAX_LENGTH entries.
    while (log->entries.size() > LOG_MAX_LENGTH)
        log->entries.pop_front();
    log->gtime = gtime;
}

std::size_t log_length(const message_log* log)
{
    morvu_assert(log != nullptr);
    return log->entries.size();
}

// Index 0 is the oldest entry still kept.
const message_log_entry& log_get_entry(const message_log* log, std::size_t id)
{
    morvu_assert(log != nullptr && id < log_length(log));
    return log->entries[id];
}

void log_enable(message_log* log)
{
    morvu_assert(log != nullptr);
    log->active = 1;
}

void log_disable(message_log* log)
{
    morvu_assert(log != nullptr);
    log->active = 0;
}

// buffer and lastmsg are written only when present, and log_deserialize treats both as optional;
// entries is always written, even when empty.
nlohmann::ordered_json log_serialize(const message_log* log)
{
    morvu_assert(log != nullptr);
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    if (!log->buffer.empty())
        json["buffer"] = log->buffer;
    if (log->lastmsg)
        json["lastmsg"] = *log->lastmsg;
    auto entries = nlohmann::ordered_json::array();
    for (const auto& entry : log->entries)
        entries.push_back({{"gtime", entry.gtime}, {"message", entry.message}});
    json["entries"] = std::move(entries);
    return json;
}

// Any malformed part rejects the whole log. gtime keeps only its low 32 bits, and the entries are
// not capped here; the next log_set_time trims them.
std::unique_ptr<message_log> log_deserialize(const nlohmann::ordered_json& json)
{
    if (!json.is_object())
        return nullptr;
    auto log = log_new();
    if (auto it = json.find("buffer"); it != json.end()) {
        if (!it->is_string())
            return nullptr;
        log->buffer = it->get<std::string>();
    }
    if (auto it = json.find("lastmsg"); it != json.end()) {
        if (!it->is_string())
            return nullptr;
        log->lastmsg = it->get<std::string>();
    }
    auto entries = json.find("entries");
    if (entries == json.end() || !entries->is_array())
        return nullptr;
    for (const auto& entry : *entries) {
        if (!entry.is_object() || !entry.contains("gtime") || !entry.contains("message")
            || !entry["gtime"].is_number_integer() || !entry["message"].is_string())
            return nullptr;
        log->entries.push_back({static_cast<std::uint32_t>(entry["gtime"].get<std::int64_t>()),
                                entry["message"].get<std::string>()});
    }
    return log;
}

// Bytes of the form 10xxxxxx continue a UTF-8 character, so skipping them counts characters rather
// than bytes.
static bool is_utf8_continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Newline and carriage return are left out, as wrap_lines treats them as hard line breaks.
static bool is_ascii_space(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// With markup, tags between backticks take no room; without, every character counts
// (text already stripped, whose backticks are literal).
static text wrap_lines(std::string_view str, int width, int indent, bool markup)
{
    // Each pass of the outer loop makes one line from pos: it counts visible characters until a
    // line break, the end, or one character past allowed.
    text lines;
    std::size_t pos = 0;
    bool continuation = false;

    while (pos < str.size()) {
        // An indent that leaves no room on the line is dropped.
        const bool indented = continuation && indent > 0 && indent < width;
        // At least one character per line, so that pos always moves on: with allowed 0 the break
        // would come at pos itself and loop for ever.
        const int allowed = std::max(indented ? width - indent : width, 1);

        std::size_t i = pos, end = str.size(), next = str.size();
        std::size_t last_space = std::string_view::npos;
        bool line_break = false, in_tag = false;
        int count = 0;

        for (; i < str.size(); i++) {
            const char c = str[i];
            if (c == '\n' || c == '\r') {
                end = i;
                next = i + 1;
                // CR LF counts as one break.
                if (c == '\r' && next < str.size() && str[next] == '\n')
                    next++;
                line_break = true;
                break;
            }
            if (markup && c == '`') {
                in_tag = !in_tag;
                continue;
            }
            if (in_tag || is_utf8_continuation(c))
                continue;
            // Width 5, "ab cdefg": the count reaches 5 at the 'e', the last space is at index 2,
            // so "ab" is emitted and the next line starts at "cdefg"; the space at the break is
            // dropped.
            if (count == allowed) {
                if (is_ascii_space(c))
                    last_space = i;
                if (last_space != std::string_view::npos) {
                    end = last_space;
                    next = last_space + 1;
                } else {
                    // A word longer than the line is broken hard.
                    end = next = i;
                }
                break;
            }
            if (is_ascii_space(c))
                last_space = i;
            count++;
        }

        std::string line;
        if (indented)
            line.assign(static_cast<std::size_t>(indent), ' ');
        line.append(str.substr(pos, end - pos));
        lines.push_back(std::move(line));

        pos = next;
        continuation = !line_break;
    }
    return lines;
}

text text_wrap(std::string_view str, int width, int indent)
{
    return wrap_lines(str, width, indent, true);
}

text text_append(text first, text second)
{
    first.insert(first.end(), std::make_move_iterator(second.begin()), std::make_move_iterator(second.end()));
    return first;
}

std::size_t utf8_length(std::string_view str)
{
    return static_cast<std::size_t>(std::count_if(str.begin(), str.end(), [](char c) { return !is_utf8_continuation(c); }));
}

// Counted in characters, but mark-up tags count too, as utf8_length does not skip them.
std::size_t text_get_longest_line(const text& lines)
{
    std::size_t longest = 0;
    for (const auto& line : lines)
        longest = std::max(longest, utf8_length(line));
    return longest;
}

// An empty text is blank.
bool str_is_blank(std::string_view str)
{
    return str.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos;
}

// As the printer reads mark-up: a doubled backtick is one literal backtick (see
// markup_escape), and a backtick without a partner is literal too.
std::string str_strip(std::string_view str)
{
    std::string out;
    out.reserve(str.size());
    std::size_t i = 0;
    while (i < str.size()) {
        const std::size_t open = str.find('`', i);
        if (open == std::string_view::npos) {
            out += str.substr(i);
            break;
        }
        out += str.substr(i, open - i);
        if (open + 1 < str.size() && str[open + 1] == '`') {
            out += '`';
            i = open + 2;
            continue;
        }
        // A tag runs from one backtick to the next, and both backticks and everything between them
        // are dropped: "a`red`b``c" becomes "ab`c".
        const std::size_t close = str.find('`', open + 1);
        if (close == std::string_view::npos) {
            out += str.substr(open);
            break;
        }
        i = close + 1;
    }
    return out;
}

// Mark-up is stripped first, so wrapping runs without mark-up, on 78 columns with continuation
// lines indented by 2; each line ends in CR LF, and an empty text gives an empty string.
std::string str_prepare_for_saving(std::string_view str)
{
    std::string out;
    for (const auto& line : wrap_lines(str_strip(str), 78, 2, false)) {
        out += line;
        out += "\r\n";
    }
    return out;
}

static char ascii_upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Only ASCII letters at the start or after a space are raised; tabs do not start a word.
void str_capitalize(std::string& str)
{
    for (std::size_t i = 0; i < str.size(); i++)
        if (i == 0 || str[i - 1] == ' ')
            str[i] = ascii_upper(str[i]);
}

std::string str_capitalize_first(std::string str)
{
    if (str.empty())
        return str;
    // Full case mapping of the first character, which may change its length.
    const gchar* end = g_utf8_find_next_char(str.c_str(), nullptr);
    const std::size_t len = end ? static_cast<std::size_t>(end - str.c_str()) : str.size();
    // Glib returns (gunichar) -1 or -2 for an invalid or cut-off sequence, both at or above
    // 0x80000000, and then the text is returned unchanged.
    if (g_utf8_get_char_validated(str.c_str(), static_cast<gssize>(len)) >= 0x80000000u)
        return str;
    // The upper case may differ in length, which replace allows for: "ß" becomes "SS".
    gchar* upper = g_utf8_strup(str.c_str(), static_cast<gssize>(len));
    str.replace(0, len, upper);
    g_free(upper);
    return str;
}

bool str_starts_with_vowel(std::string_view str)
{
    // Judged by the first byte alone, against the ten ASCII vowels.
    return !str.empty() && std::string_view("aeiouAEIOU").find(str.front()) != std::string_view::npos;
}

const char* a_an(std::string_view str)
{
    return str_starts_with_vowel(str) ? C_("indefinite article", "an") : C_("indefinite article", "a");
}

// N_ only marks the words for translation; _ translates them when called. 0 gives "no", 1 to 20
// give words, and any other value, negatives included, gives digits.
std::string int2str(int val)
{
    static const char* const words[] = {
        N_("one"), N_("two"), N_("three"), N_("four"), N_("five"),
        N_("six"), N_("seven"), N_("eight"), N_("nine"), N_("ten"),
        N_("eleven"), N_("twelve"), N_("thirteen"), N_("fourteen"), N_("fifteen"),
        N_("sixteen"), N_("seventeen"), N_("eighteen"), N_("nineteen"), N_("twenty"),
    };
    if (val == 0)
        return C_("count", "no");
    if (val >= 1 && val <= 20)
        return _(words[val - 1]);
    return std::to_string(val);
}

std::string int2time_str(int val)
{
    static const char* const words[] = {N_("never"), N_("once"), N_("twice"), N_("thrice")};
    // Counts outside 0 to 3, negatives included, use the "%d times" form.
    if (val >= 0 && val <= 3)
        return _(words[val]);
    return strf(_("%d times"), val);
}

text strv_new()
{
    return {};
}

// The new size is never 0, so a 0 from strv_append_unique always means the text was already in the
// list.
std::size_t strv_append(text& list, std::string_view str)
{
    list.emplace_back(str);
    return list.size();
}

std::size_t strv_append_unique(text& list, std::string_view str)
{
    if (std::find(list.begin(), list.end(), str) != list.end())
        return 0;
    return strv_append(list, str);
}

// "a`b" becomes "a``b", which str_strip turns back into "a`b".
std::string markup_escape(std::string_view str)
{
    std::string escaped;
    escaped.reserve(str.size());
    for (const char c : str) {
        if (c == '`')
            escaped += '`';
        escaped += c;
    }
    return escaped;
}
