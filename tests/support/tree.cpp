/*
 * Builds and changes real files below a temporary root, with each relative name turned into a host
 * path by path(). The attribute helpers build on one another: file with an attribute calls attrib,
 * which formats the number and leaves the storing to dosattrib. A refused system call becomes an
 * exception, so a test does not go on with a tree it did not ask for.
 */
#include "support/tree.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace qortest {

std::string TempTree::path(const std::string& rel) const
{
    // Joining an empty name would leave a slash at the end of the root's path.
    return rel.empty() ? root_.path() : root_.file(rel);
}

void TempTree::dir(const std::string& rel) const
{
    fs::create_directories(path(rel));
}

void TempTree::file(const std::string& rel, const std::string& content) const
{
    fs::path p = path(rel);
    fs::create_directories(p.parent_path());
    FILE* f = fopen(p.c_str(), "w");
    if (f == nullptr)
        throw std::runtime_error("cannot create " + p.string());
    bool written = fwrite(content.data(), 1, content.size(), f) == content.size();
    // fclose comes first so that the file is closed even after a short write; it also flushes, so
    // a full disk may show only here.
    if (fclose(f) != 0 || !written)
        throw std::runtime_error("cannot write " + p.string());
}

void TempTree::file(const std::string& rel, int attrib) const
{
    file(rel, std::string("qor test file\n"));
    if (attrib >= 0)
        this->attrib(rel, attrib);
}

void TempTree::link(const std::string& target, const std::string& rel) const
{
    if (symlink(target.c_str(), path(rel).c_str()) != 0)
        throw std::runtime_error("symlink failed on " + rel);
}

void TempTree::attrib(const std::string& rel, int attrib) const
{
    char text[8];
    // The attribute 0x20 becomes the four characters "0x20", stored by their count without the
    // terminating null.
    int n = snprintf(text, sizeof text, "0x%x", attrib);
    dosattrib(rel, std::string(text, static_cast<size_t>(n)));
}

void TempTree::dosattrib(const std::string& rel, const std::string& value) const
{
    if (setxattr(path(rel).c_str(), "user.DOSATTRIB", value.data(), value.size(), 0) != 0)
        throw std::runtime_error("setxattr failed on " + rel);
}

void TempTree::chmod(const std::string& rel, int mode) const
{
    // The leading :: reaches the system call, which the method of the same name hides here.
    if (::chmod(path(rel).c_str(), static_cast<mode_t>(mode)) != 0)
        throw std::runtime_error("chmod failed on " + rel);
}

void TempTree::mtime(const std::string& rel, time_t t) const
{
    struct timespec times[2] = {{t, 0}, {t, 0}};
    if (utimensat(AT_FDCWD, path(rel).c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        throw std::runtime_error("utimensat failed on " + rel);
}

void TempTree::date(const std::string& rel, int year, int month, int day) const
{
    struct tm tm = {};
    // struct tm counts years from 1900 and months from 0, so August 1993 is 93 and 7.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    // A negative value lets mktime work out whether daylight saving time applies on that date.
    tm.tm_isdst = -1;
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = mktime(&tm);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    // Unlike mtime, this follows a symbolic link and sets the times of its target.
    if (utimensat(AT_FDCWD, path(rel).c_str(), times, 0) != 0)
        throw std::runtime_error("utimensat failed on " + rel);
}

void TempTree::remove(const std::string& rel) const
{
    fs::remove_all(path(rel));
}

}  // namespace qortest
