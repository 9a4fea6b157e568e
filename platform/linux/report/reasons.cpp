// The reasons of a run. Drives may note them from the helper threads that
// read ahead, so the list is guarded.
#include "platform/linux/report/reasons.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <set>
#include <utility>

namespace dos::host {
namespace {

// At namespace scope, so that it is built before main and outlives every
// handler that runs at exit.
struct Reasons {
    std::mutex lock;
    std::vector<Reason> list;                            // in the order first noted
    std::set<std::pair<std::string, std::string>> seen;  // (where, why) of list
    bool unsearched = false;
    // note_passed_over's calls, read without the lock: every call of the
    // walk looks at it twice (walk_errors.cpp).
    std::atomic<size_t> passed_over{0};
    size_t past_limits[26] = {};   // per drive letter: directories past DOS's limits
    size_t past_at[26] = {};       // per drive letter: 1 + the index of its reason in list
    std::set<std::string> mounts;  // mount points noted
    size_t mounts_at = 0;          // 1 + the index of the reason that counts the rest
} reasons;

// Mount points named one by one; past them, one reason counts the rest.
constexpr size_t kNamedMounts = 5;
constexpr char kMountWhy[] =
    "is a mount point (another file system, or another mount of the "
    "drive's own); nothing below it is listed";

// Leaves errno unchanged, so a drive may note a reason before it looks at
// errno itself.
void note(const std::string& where, const std::string& why, bool unsearched)
{
    int saved_errno = errno;
    std::lock_guard<std::mutex> guard(reasons.lock);
    reasons.unsearched = reasons.unsearched || unsearched;
    if (reasons.seen.emplace(where, why).second)
        reasons.list.push_back(Reason{where, why, unsearched});
    errno = saved_errno;
}

std::string errno_text(int err)
{
    char buf[128];
    return strerror_r(err, buf, sizeof buf);
}

}  // namespace

void note_drive_problem(const std::string& where, const std::string& why)
{
    note(where, why, false);
}

void note_drive_errno(const std::string& where, int err)
{
    note(where, errno_text(err), false);
}

void note_unsearched(const std::string& where, const std::string& why)
{
    note(where, why, true);
}

void note_passed_over(const std::string& where, const std::string& why)
{
    reasons.passed_over++;
    note(where, why, true);
}

size_t passed_over_count()
{
    return reasons.passed_over.load();
}

void note_past_dos_limits(char letter)
{
    int d = letter - 'A';
    if (d < 0 || d >= 26)
        return;
    std::lock_guard<std::mutex> guard(reasons.lock);
    reasons.unsearched = true;
    if (reasons.past_limits[d]++ == 0) {
        reasons.list.push_back(Reason{"", "", true});
        reasons.past_at[d] = reasons.list.size();
    }
}

void note_mount_point(const std::string& where)
{
    std::lock_guard<std::mutex> guard(reasons.lock);
    reasons.unsearched = true;
    if (!reasons.mounts.insert(where).second)
        return;
    if (reasons.mounts.size() <= kNamedMounts) {
        reasons.list.push_back(Reason{where, kMountWhy, true});
    } else if (reasons.mounts_at == 0) {
        reasons.list.push_back(Reason{"", "", true});
        reasons.mounts_at = reasons.list.size();
    }
}

std::set<std::string> mount_points()
{
    std::lock_guard<std::mutex> guard(reasons.lock);
    return reasons.mounts;
}

// The reason that counts the mount points past those named.
static std::string more_mounts_text(size_t count)
{
    return std::to_string(count) + (count == 1 ? " more mount point" : " more mount points") +
           " below a drive's root, with nothing below " + (count == 1 ? "it" : "them") + " listed";
}

// The reason of a drive's directories past DOS's limits, with its count.
static std::string past_limits_text(char letter, size_t count)
{
    return std::string("drive ") + letter + ": " + std::to_string(count) +
           (count == 1 ? " directory lies" : " directories lie") +
           " past what DOS can show (more than 14 levels below the root, or a DOS path longer "
           "than 63 characters) and " +
           (count == 1 ? "was" : "were") + " not searched; qor --list " + letter +
           " names the changed files there";
}

void note_unsearched_errno(const std::string& where, int err, const std::string& what,
                           const std::string& then)
{
    note(where, what + ": " + errno_text(err) + (then.empty() ? "" : "; " + then), true);
}

// The image is opened again to learn why it cannot be: nothing else is
// done with it, and the drive reads it through its own descriptor.
void note_image_problem(const std::string& image, unsigned partition, int code)
{
    switch (code) {
    case 2: {
        int fd = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
        int err = errno;
        if (fd >= 0) {
            close(fd);
            note_drive_problem(image, "cannot be opened");
        } else {
            note_drive_errno(image, err);
        }
        break;
    }
    case 7:
        if (partition != 0)
            note_drive_problem(
                image, "has no partition " + std::to_string(partition) + " with a FAT file system");
        else
            note_drive_problem(image,
                               "holds no FAT file system (no FAT boot sector, "
                               "no FAT partition)");
        break;
    case 8:
        note_drive_problem(image, "ends before the FAT volume's first sectors");
        break;
    case 11:
        note_drive_problem(image, "cannot be read: " + errno_text(EIO));
        break;
    default:
        note_drive_problem(image, "cannot be used (device error " + std::to_string(code) + ")");
        break;
    }
}

bool any_unsearched()
{
    std::lock_guard<std::mutex> guard(reasons.lock);
    return reasons.unsearched;
}

std::vector<Reason> take_reasons()
{
    std::lock_guard<std::mutex> guard(reasons.lock);
    for (int d = 0; d < 26; d++) {
        if (reasons.past_at[d] != 0)
            reasons.list[reasons.past_at[d] - 1].why =
                past_limits_text(static_cast<char>('A' + d), reasons.past_limits[d]);
        reasons.past_at[d] = reasons.past_limits[d] = 0;
    }
    if (reasons.mounts_at != 0)
        reasons.list[reasons.mounts_at - 1].why =
            more_mounts_text(reasons.mounts.size() - kNamedMounts);
    reasons.mounts.clear();
    reasons.mounts_at = 0;
    std::vector<Reason> out;
    out.swap(reasons.list);
    reasons.seen.clear();
    return out;
}

void clear_reasons()
{
    std::lock_guard<std::mutex> guard(reasons.lock);
    reasons.list.clear();
    reasons.seen.clear();
    reasons.unsearched = false;
    reasons.mounts.clear();
    reasons.mounts_at = 0;
    reasons.passed_over = 0;
    for (int d = 0; d < 26; d++)
        reasons.past_at[d] = reasons.past_limits[d] = 0;
}

}  // namespace dos::host
