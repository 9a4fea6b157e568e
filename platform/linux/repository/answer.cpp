// Reading a backup program's answer.
#include "platform/linux/repository/answer.h"

#include <nlohmann/json.hpp>

namespace dos::host::repository {
namespace {

using nlohmann::json;

// Reads `count` decimal digits at text[*at] into *value; false when they
// are not all digits.
bool digits(std::string_view text, size_t* at, size_t count, int* value)
{
    if (*at + count > text.size())
        return false;
    int v = 0;
    for (size_t i = 0; i < count; i++) {
        char c = text[*at + i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    *at += count;
    *value = v;
    return true;
}

// The byte `c` at text[*at], stepped over; false when another stands there.
bool literal(std::string_view text, size_t* at, char c)
{
    if (*at >= text.size() || text[*at] != c)
        return false;
    ++*at;
    return true;
}

// The fraction of a second after the seconds' '.', in nanoseconds (digits
// past the ninth are dropped).
bool fraction(std::string_view text, size_t* at, long* nsec)
{
    size_t start = *at;
    long ns = 0;
    for (; *at < text.size() && text[*at] >= '0' && text[*at] <= '9'; ++*at)
        if (*at - start < 9)
            ns = ns * 10 + (text[*at] - '0');
    for (size_t n = *at - start; n < 9; n++)
        ns *= 10;
    *nsec = ns;
    return *at > start;
}

// The zone after the time: "Z", "+01:00", "-0500", or none (local time).
bool zone(std::string_view text, size_t* at, bool* local, long* offset_s)
{
    *local = *at == text.size();
    *offset_s = 0;
    if (*local || literal(text, at, 'Z'))
        return true;
    int sign = text[*at] == '-' ? -1 : 1;
    if (!literal(text, at, '+') && !literal(text, at, '-'))
        return false;
    int hours;
    int minutes;
    if (!digits(text, at, 2, &hours))
        return false;
    literal(text, at, ':');
    if (!digits(text, at, 2, &minutes) || hours > 23 || minutes > 59)
        return false;
    *offset_s = sign * (hours * 3600L + minutes * 60L);
    return true;
}

// A string field of a JSON object; null when it has none.
const std::string* string_field(const json& object, const char* name)
{
    auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

std::string_view trimmed(std::string_view line)
{
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return line.substr(first, line.find_last_not_of(" \t\r") + 1 - first);
}

// The message of a JSON error line, as restic writes them under --json.
bool json_message(std::string_view line, std::string* out)
{
    if (line.empty() || line[0] != '{')
        return false;
    json j = json::parse(line.begin(), line.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return false;
    const std::string* message = string_field(j, "message");
    if (!message)
        return false;
    *out = *message;
    return true;
}

}  // namespace

bool parse_time(std::string_view text, struct timespec* out)
{
    size_t at = 0;
    struct tm tm = {};
    long nsec = 0;
    bool local;
    long offset_s;
    bool ok = digits(text, &at, 4, &tm.tm_year) && literal(text, &at, '-') &&
              digits(text, &at, 2, &tm.tm_mon) && literal(text, &at, '-') &&
              digits(text, &at, 2, &tm.tm_mday) && literal(text, &at, 'T') &&
              digits(text, &at, 2, &tm.tm_hour) && literal(text, &at, ':') &&
              digits(text, &at, 2, &tm.tm_min) && literal(text, &at, ':') &&
              digits(text, &at, 2, &tm.tm_sec);
    if (!ok || tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31 ||
        tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 60)
        return false;
    if (literal(text, &at, '.') && !fraction(text, &at, &nsec))
        return false;
    if (!zone(text, &at, &local, &offset_s) || at != text.size())
        return false;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_isdst = -1;
    time_t t = local ? mktime(&tm) : timegm(&tm) - offset_s;
    *out = {t, nsec};
    return true;
}

bool read_restic_snapshots(std::string_view text, std::vector<Backup>* out)
{
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_array())
        return false;
    for (const json& snapshot : j) {
        if (!snapshot.is_object())
            return false;
        const std::string* time = string_field(snapshot, "time");
        auto paths = snapshot.find("paths");
        Backup backup;
        if (!time || !parse_time(*time, &backup.start) || paths == snapshot.end() ||
            !paths->is_array())
            return false;
        for (const json& path : *paths)
            if (path.is_string())
                backup.paths.push_back(path.get<std::string>());
        out->push_back(std::move(backup));
    }
    return true;
}

bool read_borg_archives(std::string_view text, std::vector<Backup>* out)
{
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return false;
    auto archives = j.find("archives");
    if (archives == j.end() || !archives->is_array())
        return false;
    for (const json& archive : *archives) {
        const std::string* start = archive.is_object() ? string_field(archive, "start") : nullptr;
        Backup backup;
        if (!start || !parse_time(*start, &backup.start))
            return false;
        out->push_back(std::move(backup));
    }
    return true;
}

std::string failure_line(std::string_view err)
{
    std::string_view fatal;
    std::string_view last;
    while (!err.empty()) {
        size_t end = err.find('\n');
        std::string_view line = trimmed(err.substr(0, end));
        err = end == std::string_view::npos ? std::string_view() : err.substr(end + 1);
        std::string message;
        if (json_message(line, &message))
            return std::string(trimmed(message));
        if (fatal.empty() && line.substr(0, 7) == "Fatal: ")
            fatal = line;
        if (!line.empty())
            last = line;
    }
    return std::string(fatal.empty() ? last : fatal);
}

}  // namespace dos::host::repository
