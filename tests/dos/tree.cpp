/*
 * Builds and changes real files under a temporary root and runs DOS searches over them. The tree
 * methods take a path relative to that root and turn it into a host path with path() before the
 * system call. Where they assert, a failure ends the helper itself and not the calling test.
 * find_all collects what a search gives, in the order it gives it.
 */
#include "tree.h"

#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

static int remove_entry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path);
}

void TempTree::dir(const std::string& rel) const
{
    ASSERT_EQ(mkdir(path(rel).c_str(), 0755), 0) << rel;
}

void TempTree::file(const std::string& rel, const std::string& content) const
{
    FILE* f = fopen(path(rel).c_str(), "w");
    ASSERT_NE(f, nullptr) << rel;
    fputs(content.c_str(), f);
    fclose(f);
}

void TempTree::link(const std::string& target, const std::string& rel) const
{
    ASSERT_EQ(symlink(target.c_str(), path(rel).c_str()), 0) << rel;
}

void TempTree::dosattrib(const std::string& rel, const std::string& value) const
{
    ASSERT_EQ(setxattr(path(rel).c_str(), "user.DOSATTRIB", value.data(), value.size(), 0), 0)
        << rel;
}

void TempTree::chmod(const std::string& rel, int mode) const
{
    ASSERT_EQ(::chmod(path(rel).c_str(), static_cast<mode_t>(mode)), 0) << rel;
}

void TempTree::mtime(const std::string& rel, time_t t) const
{
    // The first element is the access time, the second the modification time. With the no-follow
    // flag a symbolic link gets the time itself, not its target.
    struct timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path(rel).c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << rel;
}

void TempTree::remove(const std::string& rel) const
{
    // Depth-first order empties a directory before remove() reaches it, and the physical walk
    // removes links instead of following them.
    nftw(path(rel).c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

std::vector<std::string> find_all(const std::string& pattern, int16_t attrib, bool with_attrib)
{
    std::vector<std::string> names;
    dos::ffblk rec;
    for (int done = dos::findfirst(pattern.c_str(), &rec, attrib); done == 0;
         done = dos::findnext(&rec)) {
        std::string name = rec.ff_name;
        if (with_attrib) {
            char hex[8];
            snprintf(hex, sizeof hex, " %02x", rec.ff_attrib);
            name += hex;
        }
        names.push_back(name);
    }
    return names;
}

time_t local_time(int year, int month, int day, int hour, int min, int sec)
{
    struct tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = min;
    tm.tm_sec = sec;
    // -1 lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    return mktime(&tm);
}
