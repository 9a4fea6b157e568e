// Reading QOR_EXCLUDE.

#include "platform/linux/environment/exclude_file.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/entry_rules/borg_patterns.h"
#include "platform/linux/report/quote.h"

namespace dos::host {

// The whole text of the regular file at `path`; false with errno (EISDIR
// for a directory, EINVAL for another kind of file) when it cannot be read.
static bool read_text(const std::string& path, std::string* text)
{
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        close(fd);
        errno = err;
        return false;
    }
    static char buf[65536];  // not on the stack, which may be small; read on the walk's thread
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            int err = errno;
            close(fd);
            errno = err;
            return false;
        }
        if (n == 0) {
            break;
        }
        text->append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

bool parse_exclude(const char* text, BackupProgram program, ChangeRule* rule, std::string* error)
{
    if (!text || !*text) {
        return true;
    }
    std::string path = text;
    if (path[0] != '/') {
        *error = quote_name(path) + " is a relative path; give an absolute one";
        return false;
    }
    std::string patterns;
    if (!read_text(path, &patterns)) {
        *error = quote_name(path) + " cannot be read: " +
                 (errno == EINVAL ? "it is no regular file" : strerror(errno));
        return false;
    }
    auto set = std::make_shared<ExcludeSet>();
    // A malformed line is quoted as every message quotes outside text.
    PatternError bad;
    bool compiled = program == BackupProgram::kBorg ? set->compile_borg(patterns, &bad)
                                                    : set->compile(patterns, &bad);
    if (!compiled) {
        *error = quote_name(path) + ": line " + std::to_string(bad.line) + ": " +
                 quote_name(bad.text) + " " + bad.why;
        return false;
    }
    if (!set->empty()) {
        rule->exclude = std::move(set);
    }
    return true;
}

}  // namespace dos::host
