// borg's exclude patterns: compiled once, matched path by path.

#include "platform/linux/entry_rules/borg_patterns.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <ctype.h>
#include <pcre2.h>
#include <stdint.h>

#include "platform/linux/entry_rules/exclude.h"
#include "platform/linux/entry_rules/name_parts.h"
#include "platform/linux/entry_rules/pattern_lines.h"

namespace dos::host {

namespace {

// The steps one match of a regular expression may take: far more than any
// sane pattern needs on a path, few enough that a pathological one ends in
// well under a second.
constexpr uint32_t kMatchLimit = 1000000;

enum class Style { kFnmatch, kShell, kRegex, kPrefix };

// The class that begins at p[*i] == '[', as fnmatch reads it: an optional
// "!" negates, a "]" first is a member, "a-z" a range, and the class ends
// at the next "]". False when no "]" closes it: the "[" is then a
// character of its own. Else `*in` says whether `c` is a member, and *i
// is past the class.
bool fnmatch_class(std::string_view p, size_t* i, uint32_t c, bool* in)
{
    size_t j = *i + 1;
    bool negated = j < p.size() && p[j] == '!';
    if (negated) {
        j++;
    }
    size_t first = j;
    if (j < p.size() && p[j] == ']') {
        j++;
    }
    size_t close = p.find(']', j);
    if (close == std::string_view::npos) {
        return false;
    }
    bool found = false;
    for (size_t k = first; k < close;) {
        uint32_t lo = utf8_char(p, &k), hi = lo;
        if (k + 1 < close && p[k] == '-') {
            k++;
            hi = utf8_char(p, &k);
        }
        found = found || (lo <= c && c <= hi);
    }
    *in = found != negated;
    *i = close + 1;
    return true;
}

// Whether `s` matches the fnmatch pattern `p` whole: "*" any run of
// characters, "?" one, "[...]" a class. On a mismatch the last "*" takes
// one character more and the pattern goes on after it; no earlier "*"
// ever needs to take more, so time is bounded by |p| times |s|.
bool glob_matches(std::string_view p, std::string_view s)
{
    size_t pi = 0, si = 0;
    size_t star_p = std::string_view::npos, star_s = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi] == '*') {
            star_p = ++pi;
            star_s = si;
            continue;
        }
        if (pi < p.size()) {
            size_t next_s = si;
            uint32_t c = utf8_char(s, &next_s);
            size_t next_p = pi;
            bool ok;
            if (p[pi] == '?') {
                next_p++;
                ok = true;
            } else if (p[pi] != '[' || !fnmatch_class(p, &next_p, c, &ok)) {
                next_p = pi;
                ok = utf8_char(p, &next_p) == c;
            }
            if (ok) {
                pi = next_p;
                si = next_s;
                continue;
            }
        }
        if (star_p == std::string_view::npos) {
            return false;
        }
        utf8_char(s, &star_s);
        pi = star_p;
        si = star_s;
    }
    while (pi < p.size() && p[pi] == '*') {
        pi++;
    }
    return pi == p.size();
}

// The path's names with "", "." and "name/.." taken out, joined by "/".
std::string normal_path(std::string_view path)
{
    std::vector<std::string_view> names;
    for (std::string_view n : split_host_path(path)) {
        if (n == "..") {
            if (!names.empty()) {
                names.pop_back();
            }
        } else if (n != ".") {
            names.push_back(n);
        }
    }
    std::string out;
    for (std::string_view n : names) {
        if (!out.empty()) {
            out += '/';
        }
        out += n;
    }
    return out;
}

std::string strip_leading_slashes(std::string_view p)
{
    while (!p.empty() && p[0] == '/') {
        p.remove_prefix(1);
    }
    return std::string(p);
}

// The path of `names` joined by "/", without a leading "/", in this
// thread's room.
std::string_view joined(const std::string_view* names, size_t count)
{
    thread_local std::string room;
    room.clear();
    for (size_t k = 0; k < count; k++) {
        if (k) {
            room += '/';
        }
        room.append(names[k]);
    }
    return room;
}

// This thread's match data and limit for regular expressions: one pair
// of offsets is all a yes or no needs.
struct RegexRoom {
    pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
    pcre2_match_context* context = pcre2_match_context_create(nullptr);
    RegexRoom() { pcre2_set_match_limit(context, kMatchLimit); }
    ~RegexRoom()
    {
        pcre2_match_data_free(data);
        pcre2_match_context_free(context);
    }
    RegexRoom(const RegexRoom&) = delete;
    RegexRoom& operator=(const RegexRoom&) = delete;
};

// The style a line chooses ("fm" when it chooses none) and its pattern.
void split_style(std::string_view line, std::string_view* style, std::string_view* body)
{
    *style = "fm";
    *body = line;
    if (line.size() >= 3 && line[2] == ':' && isalnum(static_cast<unsigned char>(line[0])) &&
        isalnum(static_cast<unsigned char>(line[1]))) {
        *style = line.substr(0, 2);
        *body = line.substr(3);
    }
}

}  // namespace

struct BorgPatterns::Pattern {
    Style style;
    std::string text;                   // fm: and pp: as compared
    std::vector<std::string> names;     // sh: its names, "**" among them
    std::shared_ptr<pcre2_code> regex;  // re:
};

BorgPatterns::BorgPatterns() = default;
BorgPatterns::~BorgPatterns() = default;

bool BorgPatterns::empty() const
{
    return patterns_.empty() && full_.empty();
}

bool BorgPatterns::compile(std::string_view text, PatternError* error)
{
    PatternLines lines(text);
    std::string_view line;
    size_t number;
    while (lines.next(&line, &number)) {
        std::string_view style, body;
        split_style(line, &style, &body);
        if (style != "fm" && style != "sh" && style != "re" && style != "pp" && style != "pf") {
            *error = {number, std::string(line),
                      "has an unknown pattern style \"" + std::string(style) +
                          "\" (fm, sh, re, pp or pf)"};
            return false;
        }
        if (style == "pf") {
            full_.insert(normal_path(body));
            continue;
        }
        Pattern p{Style::kFnmatch, "", {}, nullptr};
        if (style == "re") {
            int code;
            PCRE2_SIZE at;
            pcre2_code* re =
                pcre2_compile(reinterpret_cast<PCRE2_SPTR>(body.data()), body.size(),
                              PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_UCP, &code, &at, nullptr);
            if (!re) {
                PCRE2_UCHAR why[256];
                pcre2_get_error_message(code, why, sizeof why);
                *error = {number, std::string(line),
                          std::string("is no valid regular expression: ") +
                              reinterpret_cast<const char*>(why) + " at offset " +
                              std::to_string(at)};
                return false;
            }
            p.style = Style::kRegex;
            p.regex.reset(re, pcre2_code_free);
        } else if (style == "pp") {
            p.style = Style::kPrefix;
            p.text = normal_path(body);
        } else {
            // fm: and sh:. One that ends in "/" matches below a directory.
            std::string pattern = strip_leading_slashes(body);
            if (!pattern.empty() && pattern.back() == '/') {
                pattern += '*';
            }
            p.style = style == "sh" ? Style::kShell : Style::kFnmatch;
            if (p.style == Style::kShell) {
                for (std::string_view n : split_host_path(pattern)) {
                    p.names.emplace_back(n);
                }
            } else {
                p.text = std::move(pattern);
            }
        }
        patterns_.push_back(std::move(p));
    }
    return true;
}

bool BorgPatterns::matches(const Pattern& p, const std::string_view* names, size_t count,
                           std::string_view path) const
{
    switch (p.style) {
    case Style::kFnmatch:
        return glob_matches(p.text, path);
    case Style::kShell:
        return parts_match(
            p.names.size(), [&](size_t k) { return p.names[k] == "**"; },
            [&](size_t k, std::string_view name) { return glob_matches(p.names[k], name); }, names,
            count);
    case Style::kPrefix:
        return path == p.text;
    case Style::kRegex: {
        thread_local RegexRoom room;
        int rc = pcre2_match(p.regex.get(), reinterpret_cast<PCRE2_SPTR>(path.data()), path.size(),
                             0, 0, room.data, room.context);
        return rc >= 0;  // no match, or the limit reached: kept
    }
    }
    return false;
}

bool BorgPatterns::excludes(const std::string_view* names, size_t count) const
{
    std::string_view path = joined(names, count);
    if (!full_.empty() && full_.count(std::string(path))) {
        return true;
    }
    for (const Pattern& p : patterns_) {
        if (matches(p, names, count, path)) {
            return true;
        }
    }
    return false;
}

bool BorgPatterns::excludes_path_or_above(std::string_view path) const
{
    std::vector<std::string_view> names = split_host_path(path);
    if (names.empty()) {
        return false;
    }
    if (excludes(names.data(), names.size())) {
        return true;
    }
    // Leading names: those fm:, sh: and pp: match as well.
    for (size_t count = 1; count < names.size(); count++) {
        std::string_view above = joined(names.data(), count);
        for (const Pattern& p : patterns_) {
            if (p.style != Style::kRegex && matches(p, names.data(), count, above)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace dos::host
