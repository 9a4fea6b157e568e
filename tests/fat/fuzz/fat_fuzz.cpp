// libFuzzer target: arbitrary bytes as a disk image. Mounts it (as a
// superfloppy or the first FAT partition, and as partition 5), walks the
// directory tree as the program's walk does, looks up every file it finds
// by name and reads its date, and carries every search through its packed
// 21-byte state. Built and run by scripts/fuzz-fat.
#include <stdint.h>
#include <sys/mman.h>
#include <unistd.h>

#include <initializer_list>

#include "platform/host/fat/volume.h"

namespace {

constexpr int kMaxDepth = 15;          // as deep as the program's walk goes
constexpr unsigned kMaxSteps = 20000;  // directories may link back to themselves

struct Walk {
    fat::Volume* vol;
    unsigned steps;
    uint32_t sink;  // keeps the dates read from being optimised away
};

void walk(Walk* w, uint32_t dir, int depth)
{
    uint8_t all[fat::kNameBytes];
    if (depth >= kMaxDepth || !fat::make_template("*.*", all))
        return;
    fat::Search s;
    fat::Entry e;
    char packed[fat::kSearchStateBytes] = {};
    for (fat::Status st = w->vol->find_first(dir, all, 0x16, &s, &e);
         st.is_ok() && w->steps < kMaxSteps; st = w->vol->find_next(&s, &e)) {
        w->steps++;
        fat::pack_search(s, packed);
        if (e.attr & fat::kAttrDirectory) {
            uint32_t sub = 0;
            if (e.name[0] != '.' && w->vol->directory_of(e, &sub).is_ok())
                walk(w, sub, depth + 1);
        } else {
            uint8_t name[fat::kNameBytes];
            fat::Entry again;
            if (fat::make_template(e.name, name) && w->vol->lookup(dir, name, &again).is_ok())
                w->sink += again.date ^ again.time;
        }
        fat::unpack_search(packed, &s);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int fd = memfd_create("fat-image", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    static fat::Volume vol;  // large; reused so each run starts with a fresh mount
    for (unsigned partition : {0u, 5u}) {
        if (!vol.attach(fd, partition).is_ok())
            continue;
        Walk w{&vol, 0, 0};
        walk(&w, vol.root(), 0);
    }
    close(fd);
    return 0;
}
