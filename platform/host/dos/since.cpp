// Reading QOR_SINCE.

#include "platform/host/dos/since.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <limits>

namespace dos::host {

// The path as the message shows it, in double quotes, with control bytes
// written as \xNN so that none reaches the terminal.
static std::string quoted(const std::string& path)
{
    std::string out = "\"";
    // The bytes are taken as unsigned so that those from 0x80 up, as in UTF-8 names, are not
    // negative and caught by the test below 0x20. They pass unchanged, while a newline becomes
    // \x0A.
    for (unsigned char c : path) {
        if (c < 0x20 || c == 0x7F) {
            char esc[8];
            snprintf(esc, sizeof esc, "\\x%02X", c);
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

bool parse_since(const char* text, ChangeRule* rule, std::string* error)
{
    // With no value set this succeeds and leaves the rule untouched, by_ctime included.
    if (!text || !*text) {
        return true;
    }
    std::string path = text;
    if (path[0] != '/') {
        *error = quoted(path) + " is a relative path; give an absolute one";
        return false;
    }
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        // A file that does not exist yet is no error; other failures of stat end the parse with
        // the system's reason.
        if (errno != ENOENT) {
            *error = quoted(path) + " cannot be read: " + strerror(errno);
            return false;
        }
        rule->by_ctime = true;
        // The earliest time that time_t can hold: no status-change time lies before it.
        rule->since = {std::numeric_limits<time_t>::min(), 0};
        return true;
    }
    if (S_ISDIR(st.st_mode)) {
        *error = quoted(path) + " is a directory; name the file that a backup touches";
        return false;
    }
    rule->by_ctime = true;
    rule->since = st.st_mtim;
    return true;
}

}  // namespace dos::host
