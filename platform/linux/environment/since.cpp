// Reading QOR_SINCE.

#include "platform/linux/environment/since.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include <limits>

#include "platform/linux/report/quote.h"
#include "platform/linux/repository/last_backup.h"

namespace dos::host {

bool parse_since(const char* text, ChangeRule* rule, std::string* error)
{
    if (!text || !*text) {
        return true;
    }
    std::string path = text;
    // Tested before the path check, because a repository's name has no leading '/' and would be
    // refused there as relative.
    if (repository::program_named(text) != repository::Program::kNone) {
        rule->by_ctime = true;
        rule->since = {std::numeric_limits<time_t>::min(), 0};
        return true;
    }
    if (path[0] != '/') {
        *error = quote_name(path) + " is a relative path; give an absolute one";
        return false;
    }
    struct stat st;
    // stat() follows symbolic links, so the time is the target's, and a dangling link counts as a
    // missing file.
    if (stat(path.c_str(), &st) != 0) {
        // Only a missing file means that no backup was made; another failure, such as EACCES, must
        // not silently turn every file into a changed one.
        if (errno != ENOENT) {
            *error = quote_name(path) + " cannot be read: " + strerror(errno);
            return false;
        }
        rule->by_ctime = true;
        rule->since = {std::numeric_limits<time_t>::min(), 0};
        return true;
    }
    if (S_ISDIR(st.st_mode)) {
        *error = quote_name(path) + " is a directory; name the file that a backup touches";
        return false;
    }
    rule->by_ctime = true;
    rule->since = st.st_mtim;
    return true;
}

}  // namespace dos::host
