// The user's exclude patterns: compiled once, matched name by name.

#include "platform/linux/entry_rules/exclude.h"

#include <stdint.h>
#include <stdlib.h>

#include "platform/linux/entry_rules/borg_patterns.h"
#include "platform/linux/entry_rules/name_parts.h"
#include "platform/linux/entry_rules/pattern_lines.h"

namespace dos::host {

namespace {

// One character of `s` at *i, as a code point, and *i past it. A byte
// that begins no valid UTF-8 sequence counts as a character of its own,
// so that any name can be matched.
uint32_t next_char(std::string_view s, size_t* i)
{
    auto b = static_cast<unsigned char>(s[*i]);
    int extra = b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (b >= 0xF8 || (b >= 0x80 && b < 0xC0) || *i + extra >= s.size()) {
        extra = 0;
    }
    uint32_t c = extra ? b & (0x3F >> extra) : b;
    for (int k = 1; k <= extra; k++) {
        auto cont = static_cast<unsigned char>(s[*i + k]);
        if ((cont & 0xC0) != 0x80) {
            ++*i;
            return b;  // a broken sequence: its first byte alone
        }
        c = c << 6 | (cont & 0x3F);
    }
    *i += 1 + extra;
    return c;
}

// One character of a class at *i: "\" quotes the next one; a bare "-" or
// "]" there is malformed.
bool class_char(std::string_view p, size_t* i, uint32_t* c)
{
    if (*i >= p.size() || p[*i] == '-' || p[*i] == ']') {
        return false;
    }
    if (p[*i] == '\\' && ++*i >= p.size()) {
        return false;
    }
    *c = next_char(p, i);
    return true;
}

// The class that begins at *i (just past its "["), asked about `c`; *i
// ends past its "]". False for a malformed class.
bool match_class(std::string_view p, size_t* i, uint32_t c, bool* in)
{
    bool negated = *i < p.size() && p[*i] == '^';
    if (negated) {
        ++*i;
    }
    bool found = false;
    for (int ranges = 0;; ranges++) {
        if (*i < p.size() && p[*i] == ']' && ranges > 0) {
            ++*i;
            break;
        }
        uint32_t lo, hi;
        if (!class_char(p, i, &lo)) {
            return false;
        }
        hi = lo;
        if (*i < p.size() && p[*i] == '-') {
            ++*i;
            if (!class_char(p, i, &hi)) {
                return false;
            }
        }
        found = found || (lo <= c && c <= hi);
    }
    *in = found != negated;
    return true;
}

// Whether the part `p` is well formed: every class closed, no "\" last.
bool well_formed(std::string_view p)
{
    for (size_t i = 0; i < p.size();) {
        if (p[i] == '[') {
            i++;
            bool in;
            if (!match_class(p, &i, 0, &in)) {
                return false;
            }
        } else if (p[i] == '\\') {
            if (i + 1 >= p.size()) {
                return false;
            }
            i += 2;
        } else {
            i++;
        }
    }
    return true;
}

using Part = ExcludeSet::Part;

// Whether one name matches one part: its fixed head and tail first.
bool part_matches(const Part& p, std::string_view name)
{
    if (p.literal) {
        return p.text == name;
    }
    if (name.size() < p.head.size() + p.tail.size() ||
        name.compare(0, p.head.size(), p.head) != 0 ||
        name.compare(name.size() - p.tail.size(), p.tail.size(), p.tail) != 0) {
        return false;
    }
    return name_matches(p.text, name);
}

// The fixed head and tail of a part with wildcards.
Part make_part(std::string_view name)
{
    Part part{std::string(name), name == "**", name.find_first_of("*?[\\") == name.npos, "", ""};
    if (!part.literal && !part.any_names) {
        part.head = std::string(name.substr(0, name.find_first_of("*?[\\")));
        if (name.find_first_of("[\\") == name.npos) {
            part.tail = std::string(name.substr(name.find_last_of("*?") + 1));
        }
    }
    return part;
}

// Whether the parts match the names [0, count) exactly; a "**" part takes
// any number of names (name_parts.h).
bool match_parts(const std::vector<Part>& parts, const std::string_view* names, size_t count)
{
    return parts_match(
        parts.size(), [&](size_t k) { return parts[k].any_names; },
        [&](size_t k, std::string_view name) { return part_matches(parts[k], name); }, names,
        count);
}

// $NAME and ${NAME} replaced by the environment's values ("" when unset);
// a "$" before anything else stays.
std::string expand_env(std::string_view line)
{
    std::string out;
    for (size_t i = 0; i < line.size(); i++) {
        if (line[i] != '$' || i + 1 >= line.size()) {
            out += line[i];
            continue;
        }
        size_t start = i + 1, end;
        bool braced = line[start] == '{';
        if (braced) {
            end = line.find('}', start);
            if (end == std::string_view::npos) {
                out += line[i];
                continue;
            }
            start++;
        } else {
            end = start;
            while (end < line.size() &&
                   (isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_')) {
                end++;
            }
            if (end == start) {
                out += line[i];
                continue;
            }
        }
        const char* value = getenv(std::string(line.substr(start, end - start)).c_str());
        out += value ? value : "";
        i = braced ? end : end - 1;
    }
    return out;
}

// The path with "//", "." and "name/.." taken out and no "/" at its end,
// as a path is cleaned before it is split.
std::string clean(const std::string& path)
{
    bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> names;
    size_t up = 0;  // leading ".." of a relative path
    for (size_t i = 0; i <= path.size();) {
        size_t end = path.find('/', i);
        if (end == std::string::npos) {
            end = path.size();
        }
        std::string name = path.substr(i, end - i);
        i = end + 1;
        if (name.empty() || name == ".") {
            continue;
        }
        if (name == "..") {
            if (!names.empty()) {
                names.pop_back();
            } else if (!absolute) {
                up++;
            }
            continue;
        }
        names.push_back(name);
    }
    std::string out = absolute ? "/" : "";
    for (size_t k = 0; k < up; k++) {
        out += out.empty() || out.back() == '/' ? ".." : "/..";
    }
    for (const std::string& n : names) {
        if (!out.empty() && out.back() != '/') {
            out += '/';
        }
        out += n;
    }
    return out.empty() ? "." : out;
}

}  // namespace

uint32_t utf8_char(std::string_view s, size_t* i)
{
    return next_char(s, i);
}

bool name_matches(std::string_view p, std::string_view s)
{
    size_t pi = 0, si = 0;
    size_t star_p = std::string_view::npos, star_s = 0;  // where to go on after the last "*"
    while (si < s.size() || (pi < p.size() && p[pi] == '*')) {
        if (pi < p.size()) {
            char c = p[pi];
            if (c == '*') {
                star_p = ++pi;
                star_s = si;
                continue;
            }
            if (si < s.size()) {
                size_t next_s = si;
                uint32_t sc = next_char(s, &next_s);
                size_t next_p = pi + 1;
                bool ok = true;
                if (c == '[') {
                    if (!match_class(p, &next_p, sc, &ok)) {
                        return false;
                    }
                } else if (c != '?') {
                    if (c == '\\' && next_p >= p.size()) {
                        return false;
                    }
                    next_p = c == '\\' ? next_p : pi;
                    ok = next_char(p, &next_p) == sc;
                }
                if (ok) {
                    pi = next_p;
                    si = next_s;
                    continue;
                }
            }
        }
        // A mismatch: the last "*" takes one character more.
        if (star_p == std::string_view::npos || star_s >= s.size()) {
            return false;
        }
        next_char(s, &star_s);
        pi = star_p;
        si = star_s;
    }
    return pi == p.size();
}

std::vector<std::string_view> split_host_path(std::string_view path)
{
    std::vector<std::string_view> names;
    for (size_t i = 0; i < path.size();) {
        size_t end = path.find('/', i);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (end > i) {
            names.push_back(path.substr(i, end - i));
        }
        i = end + 1;
    }
    return names;
}

ExcludeSet::ExcludeSet() = default;
ExcludeSet::~ExcludeSet() = default;

bool ExcludeSet::empty() const
{
    return borg_ ? borg_->empty() : patterns_.empty() && !match_all_;
}

bool ExcludeSet::compile_borg(std::string_view text, PatternError* error)
{
    borg_ = std::make_unique<BorgPatterns>();
    return borg_->compile(text, error);
}

bool ExcludeSet::compile(std::string_view text, PatternError* error)
{
    PatternLines lines(text);
    std::string_view line;
    size_t number;
    while (lines.next(&line, &number)) {
        std::string path = clean(expand_env(line));
        Pattern pattern{{}, path[0] == '/', false};
        for (std::string_view name : split_host_path(path)) {
            if (!well_formed(name)) {
                *error =
                    PatternError{number, std::string(line),
                                 "is no valid pattern (an unclosed \"[\" or a \"\\\" at its end)"};
                return false;
            }
            pattern.parts.push_back(make_part(name));
            pattern.deep = pattern.deep || pattern.parts.back().any_names;
        }
        // A trailing "**" may take no name: the pattern then matches the
        // directory itself, which leaves out everything below it anyway.
        while (!pattern.parts.empty() && pattern.parts.back().any_names) {
            pattern.parts.pop_back();
            match_all_ = match_all_ || pattern.parts.empty();
        }
        // Any other pattern with a "**" matches at any start: one "**"
        // before it says as much, and one match of the whole path does.
        if (pattern.deep && !pattern.anchored && !pattern.parts.empty()) {
            if (!pattern.parts.front().any_names) {
                pattern.parts.insert(pattern.parts.begin(), make_part("**"));
            }
            pattern.anchored = true;
        }
        if (!pattern.parts.empty()) {
            patterns_.push_back(std::move(pattern));
        }
    }
    return true;
}

// An anchored pattern matches the whole path, any other the trailing
// names. The last name is asked first: it refuses nearly every entry.
bool ExcludeSet::matches(const Pattern& p, const std::string_view* names, size_t count) const
{
    if (count == 0 || !part_matches(p.parts.back(), names[count - 1])) {
        return false;
    }
    if (p.anchored) {
        return match_parts(p.parts, names, count);
    }
    size_t m = p.parts.size();
    return m <= count && match_parts(p.parts, names + count - m, m);
}

bool ExcludeSet::excludes(const std::vector<std::string_view>& dir, std::string_view name) const
{
    if (match_all_) {
        return true;
    }
    if (patterns_.empty() && !borg_) {
        return false;
    }
    // The whole path's names on the stack for the usual depths.
    std::string_view small[64];
    std::vector<std::string_view> big;
    std::string_view* names = small;
    size_t count = dir.size() + 1;
    if (count > 64) {
        big.resize(count);
        names = big.data();
    }
    for (size_t k = 0; k < dir.size(); k++) {
        names[k] = dir[k];
    }
    names[dir.size()] = name;
    if (borg_) {
        return borg_->excludes(names, count);
    }
    for (const Pattern& p : patterns_) {
        if (matches(p, names, count)) {
            return true;
        }
    }
    return false;
}

bool ExcludeSet::excludes_path_or_above(std::string_view path) const
{
    if (borg_) {
        return borg_->excludes_path_or_above(path);
    }
    std::vector<std::string_view> names = split_host_path(path);
    if (match_all_ && !names.empty()) {
        return true;
    }
    for (size_t count = 1; count <= names.size(); count++) {
        for (const Pattern& p : patterns_) {
            if (matches(p, names.data(), count)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace dos::host
