// The mount points of file systems mounted again below themselves, from
// /proc/self/mountinfo.

#include "platform/linux/listings/mounts.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace dos::host {
namespace {

// A mount point by the directory that holds it and its name there.
struct MountPoint {
    dev_t dev;  // of the directory that holds it
    ino_t ino;
    std::string name;

    bool operator<(const MountPoint& o) const
    {
        return std::tie(dev, ino, name) < std::tie(o.dev, o.ino, o.name);
    }
};

std::once_flag table_read;
std::vector<MountPoint> table;  // sorted; written once, under table_read

// A field of mountinfo with its escapes (\040 for a space, \011, \012,
// \134) turned back into bytes.
std::string unescape(const char* field, size_t len)
{
    std::string out;
    for (size_t i = 0; i < len; i++) {
        if (field[i] == '\\' && i + 3 < len) {
            const char* d = field + i + 1;
            if (d[0] >= '0' && d[0] <= '3' && d[1] >= '0' && d[1] <= '7' && d[2] >= '0' &&
                d[2] <= '7') {
                out += static_cast<char>((d[0] - '0') * 64 + (d[1] - '0') * 8 + (d[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// One line's device ("major:minor") and mount point (fields 3 and 5), or
// false for a line not of that form.
bool parse_line(const char* line, std::string* device, std::string* point)
{
    const char* p = line;
    for (int field = 1; field <= 5; field++) {
        const char* end = strchr(p, ' ');
        if (!end) {
            return false;
        }
        if (field == 3) {
            device->assign(p, static_cast<size_t>(end - p));
        } else if (field == 5) {
            *point = unescape(p, static_cast<size_t>(end - p));
        }
        p = end + 1;
    }
    return !point->empty() && (*point)[0] == '/';
}

// The mount point `point` when its file system is that of the directory
// holding it; looked at without triggering an automount.
void add_if_same_device(const std::string& point)
{
    size_t slash = point.rfind('/');
    if (point.size() <= 1 || slash == point.size() - 1) {
        return;  // the root of the namespace has no directory above it here
    }
    std::string parent = slash == 0 ? std::string("/") : point.substr(0, slash);
    struct stat above, at;
    if (fstatat(AT_FDCWD, parent.c_str(), &above, AT_NO_AUTOMOUNT) != 0 ||
        fstatat(AT_FDCWD, point.c_str(), &at, AT_NO_AUTOMOUNT) != 0 || above.st_dev != at.st_dev) {
        return;  // gone, or another device, which its device number tells
    }
    table.push_back(MountPoint{above.st_dev, above.st_ino, point.substr(slash + 1)});
}

// Reads the table: only a device mounted more than once can be mounted
// below itself, so only those mounts' points are looked at.
void read_table()
{
    FILE* f = fopen("/proc/self/mountinfo", "re");
    if (!f) {
        return;  // no /proc: none known
    }
    std::vector<std::pair<std::string, std::string>> mounts;  // device, mount point
    char* line = nullptr;
    size_t room = 0;
    while (getline(&line, &room, f) > 0) {
        std::string device, point;
        if (parse_line(line, &device, &point)) {
            mounts.emplace_back(std::move(device), std::move(point));
        }
    }
    free(line);
    fclose(f);
    std::vector<std::string> devices;
    for (const auto& m : mounts) {
        devices.push_back(m.first);
    }
    std::sort(devices.begin(), devices.end());
    for (const auto& m : mounts) {
        auto range = std::equal_range(devices.begin(), devices.end(), m.first);
        if (range.second - range.first > 1) {
            add_if_same_device(m.second);
        }
    }
    std::sort(table.begin(), table.end());
}

}  // namespace

bool is_mount_point(const struct stat& dir, const char* name)
{
    std::call_once(table_read, read_table);
    if (table.empty()) {
        return false;
    }
    MountPoint key{dir.st_dev, dir.st_ino, name};
    return std::binary_search(table.begin(), table.end(), key);
}

}  // namespace dos::host
