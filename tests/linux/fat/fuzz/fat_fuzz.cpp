// libFuzzer target: a disk image, given as raw bytes or in the compact
// form of compact_image.h (which reaches volumes far larger than an
// input). The image is mapped as a FAT drive, as the program maps one
// (whole, and as partition 5), and walked as the program's walk goes:
// every directory searched by find first / find next through the search
// state in the record, every name the search gives parsed back by the DOS
// name parser, each subdirectory entered by that name, each file opened
// by it for its date, and each named with its long name as the host's
// list names it. Besides the sanitizers' checks, the walk checks what
// the drive promises of damaged images: no name it shows, short or long,
// reads as a path or holds a control character, and no directory is entered twice in a walk (so no
// cycle and no directory reached by two paths). Built and run by scripts/fuzz-fat.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "compact_image.h"
#include "platform/common/dos_names.h"
#include "platform/linux/drive/drive.h"
#include "platform/linux/report/reasons.h"

namespace {

using dos::host::DeviceError;
using dos::host::DirLevel;
using dos::host::DirPath;
using dos::host::Drive;

constexpr int kMaxDepth = 15;             // as deep as the program's walk goes
constexpr unsigned kMaxEntries = 200000;  // ample: the walk visits each directory once

struct Walk {
    Drive* drive;
    unsigned entries;
    std::set<uint32_t> entered;  // directories entered so far, by cluster
    uint32_t sink;               // keeps the dates read from being optimised away
};

// Runs one drive operation; a device error is its failure, as the DOS
// services make it.
template <typename Op>
bool attempt(Op&& op)
{
    try {
        return op();
    } catch (const DeviceError&) {
        return false;
    }
}

// A shown name that a program could take for a path breaks the drive's
// promise.
void check_name(const char* name)
{
    if (name[0] == '\0')
        abort();
    for (const char* p = name; *p; p++) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == ':' || c == '\\' || c == '/' || c == '*' || c == '?')
            abort();
    }
}

// A long name that the drive shows in a path: one name, neither "." nor
// "..", with none of the characters that a long name cannot hold (a
// separator, a wildcard, a control character of C0, DEL or C1) and no
// U+FFFF.
void check_long_name(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        abort();
    for (size_t i = 0; i < name.size(); i++) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        unsigned char next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
        unsigned char third = i + 2 < name.size() ? static_cast<unsigned char>(name[i + 2]) : 0;
        if (c < 0x20 || c == 0x7F || strchr("/\\:*?\"<>|", c))
            abort();
        if (c == 0xC2 && next >= 0x80 && next < 0xA0)
            abort();  // U+0080 to U+009F
        if (c == 0xEF && next == 0xBF && third == 0xBF)
            abort();  // U+FFFF
    }
}

// The path that the host's list gives for an entry found in `path`: one
// name for each level and one for the entry, each its short name or a
// name that a long name may be.
void check_outside_path(const std::string& outside, const DirPath& path, const char* found)
{
    std::vector<std::string> parts(1);
    for (char c : outside) {
        if (c == '\\')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    if (parts.size() != path.size() + 1)
        abort();
    for (size_t i = 0; i < parts.size(); i++) {
        const std::string& short_name = i < path.size() ? path[i].name : std::string(found);
        if (parts[i] != short_name)
            check_long_name(parts[i]);
    }
}

void walk(Walk* w, DirPath* path, int depth)
{
    if (depth >= kMaxDepth)
        return;
    dos::ffblk rec{};
    rec.ff_reserved[dos::host::kSearchDrive] = 1;
    if (!dos::parse_name11("*.*", true, rec.ff_reserved + dos::host::kSearchTemplate))
        abort();
    rec.ff_reserved[dos::host::kSearchAttrib] = dos::FA_HIDDEN | dos::FA_SYSTEM | dos::FA_DIREC;
    for (bool found = attempt([&] { return w->drive->find_first(*path, &rec); });
         found && w->entries < kMaxEntries;
         found = attempt([&] { return w->drive->find_next(&rec); })) {
        w->entries++;
        check_name(rec.ff_name);
        attempt([&] {
            std::string outside = w->drive->outside_path(*path, &rec);
            if (!outside.empty())
                check_outside_path(outside, *path, rec.ff_name);
            return true;
        });
        std::string shown = rec.ff_name;
        char name[11];
        if (shown == "." || shown == ".." || !dos::parse_name11(shown, false, name))
            continue;
        if (rec.ff_attrib & dos::FA_DIREC) {
            DirLevel level;
            if (!attempt([&] { return w->drive->find_subdir(*path, name, &level); }))
                continue;
            if (!w->entered.insert(level.cluster).second)
                abort();  // entered before: a cycle or a second path
            path->push_back(level);
            walk(w, path, depth + 1);
            path->pop_back();
        } else {
            attempt([&] {
                std::unique_ptr<dos::host::File> f = w->drive->open(*path, name);
                dos::ftime t{};
                if (f && f->last_write(&t))
                    w->sink += t.ft_day ^ t.ft_min;
                return true;
            });
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int fd = memfd_create("fat-image", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    bool written = true;
    if (fat_fuzz::is_compact(data, size)) {
        written = fat_fuzz::expand(data, size, fd);
    } else {
        for (size_t done = 0; done < size && written;) {
            ssize_t n = write(fd, data + done, size - done);
            written = n > 0;
            done += written ? static_cast<size_t>(n) : 0;
        }
    }
    char path[64];
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    for (const char* partition : {"", "@5"}) {
        if (!written)
            break;
        std::unique_ptr<Drive> drive = dos::host::make_image_drive(std::string(path) + partition);
        if (!attempt([&] {
                drive->check_medium();
                return true;
            }))
            continue;
        Walk w{drive.get(), 0, {}, 0};
        DirPath root;
        walk(&w, &root, 0);
    }
    dos::host::clear_reasons();  // noted for messages, which a fuzz run never prints
    close(fd);
    return 0;
}
