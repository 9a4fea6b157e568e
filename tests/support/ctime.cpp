/*
 * Reads file times through stat, orders them and sets them through utimensat, so that tests can
 * place a stamp exactly and wait on the file system's own clock.
 */
#include "support/ctime.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "support/scratch.h"

namespace qortest {

struct timespec ctime_of(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        return {};
    }
    return st.st_ctim;
}

bool later(const struct timespec& a, const struct timespec& b)
{
    // Nanoseconds decide only between equal seconds: 5 s and 1 ns is later than 4 s and 999999999
    // ns.
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

bool stamp_at(const std::string& path, const struct timespec& t)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        write_file(path, "");
    }
    struct timespec times[2] = {t, t};
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool pass_clock(const std::string& probe, const struct timespec& t)
{
    struct stat st {};
    if (stat(probe.c_str(), &st) != 0) {
        write_file(probe, "");
    }
    // A coarse clock moves every few milliseconds: some thousand touches.
    for (long i = 0; i < 100000000 && !later(ctime_of(probe), t); i++) {
        // Null times mean the present moment, and setting them also moves the status-change time
        // that the loop compares.
        if (utimensat(AT_FDCWD, probe.c_str(), nullptr, 0) != 0) {
            return false;
        }
    }
    return later(ctime_of(probe), t);
}

}  // namespace qortest
