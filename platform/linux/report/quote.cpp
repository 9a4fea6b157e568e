#include "platform/linux/report/quote.h"

#include <stdio.h>

namespace dos::host {
namespace {

// Characters a shell takes as they are, anywhere in a word.
bool is_plain(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '%' ||
           c == '+' || c == ',' || c == '-' || c == '.' || c == '/' || c == ':' || c == '=' ||
           c == '@' || c == '_';
}

// Length of the UTF-8 sequence of a printable character at s[i], or 0 for
// a byte that must be escaped: one that begins no valid sequence, or the
// start of a C1 control (U+0080 to U+009F), which some terminals obey.
size_t printable_utf8(std::string_view s, size_t i)
{
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (len == 0 || i + len > s.size())
        return 0;
    uint32_t cp = c & (0x7F >> len);
    for (size_t k = 1; k < len; k++) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80)
            return 0;
        cp = cp << 6 | (cc & 0x3F);
    }
    bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000) || cp < 0xA0)
        return 0;
    return len;
}

void append_escape(std::string* out, unsigned char c)
{
    static const char kLetters[] = "abtnvfr";  // \a (7) to \r (13)
    if (c >= 7 && c <= 13) {
        *out += '\\';
        *out += kLetters[c - 7];
    } else if (c == '\'' || c == '\\') {
        *out += '\\';
        *out += static_cast<char>(c);
    } else {
        char buf[8];
        snprintf(buf, sizeof buf, "\\%03o", c);
        *out += buf;
    }
}

}  // namespace

std::string quote_name(std::string_view name)
{
    if (name.empty()) {
        return "''";
    }
    bool needs_quotes = false;
    for (size_t i = 0; i < name.size() && !needs_quotes;) {
        size_t len = static_cast<unsigned char>(name[i]) < 0x80 ? 1 : printable_utf8(name, i);
        needs_quotes = len == 0 || (len == 1 && !is_plain(static_cast<unsigned char>(name[i])));
        i += len == 0 ? 1 : len;
    }
    if (!needs_quotes)
        return std::string(name);

    // Runs of printable text go in '...', runs of bytes to escape in $'...'.
    std::string out;
    enum { kOutside, kQuoted, kEscaped } state = kOutside;
    for (size_t i = 0; i < name.size();) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        size_t len = c < 0x80 ? (c >= 0x20 && c != 0x7F ? 1 : 0) : printable_utf8(name, i);
        if (len == 0) {
            if (state != kEscaped) {
                out += state == kQuoted ? "'$'" : "$'";
                state = kEscaped;
            }
            append_escape(&out, c);
            i++;
            continue;
        }
        if (c == '\'') {
            // A quote of its own: outside every quoted run, escaped.
            out += state == kOutside ? "" : "'";
            out += "\\'";
            state = kOutside;
            i++;
            continue;
        }
        if (state != kQuoted) {
            out += state == kEscaped ? "''" : "'";
            state = kQuoted;
        }
        out.append(name.substr(i, len));
        i += len;
    }
    if (state != kOutside)
        out += '\'';
    return out;
}

std::string quote_text(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t len = c < 0x80 ? (c >= 0x20 && c != 0x7F ? 1 : 0) : printable_utf8(text, i);
        if (len == 0) {
            append_escape(&out, c);
            i++;
            continue;
        }
        out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

}  // namespace dos::host
