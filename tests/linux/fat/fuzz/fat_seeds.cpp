// Makes seeds in the fuzz target's compact form (compact_image.h):
//   fat_seeds crafted DIR      the crafted FAT32 volumes of crafted_fat32.h
//                              (looping chains, directories linked more
//                              than once, cycles and path-like names, all
//                              behind a FAT of 1 GiB)
//   fat_seeds compact IMAGE OUT  any image, its zero sectors left out
//   fat_seeds expand INPUT IMAGE the image that a fuzz input describes, as
//                              a sparse file (to look at a crash with
//                              mtools, or to run qor on it)
// Built and run by scripts/fuzz-fat.
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "compact_image.h"
#include "crafted_fat32.h"

namespace {

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

// The non-zero sectors of an image, found between its holes.
bool read_sectors(const char* image, uint64_t* size, std::map<uint64_t, std::vector<uint8_t>>* out)
{
    int fd = open(image, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    off_t end = lseek(fd, 0, SEEK_END);
    *size = static_cast<uint64_t>(end);
    std::vector<uint8_t> sector(fat_fuzz::kCompactSectorBytes);
    for (off_t data = lseek(fd, 0, SEEK_DATA); data >= 0 && data < end;) {
        off_t hole = lseek(fd, data, SEEK_HOLE);
        for (off_t at = data / 512 * 512; at < hole; at += 512) {
            ssize_t n = pread(fd, sector.data(), sector.size(), at);
            if (n <= 0)
                break;
            sector.resize(static_cast<size_t>(n));
            for (uint8_t b : sector) {
                if (b != 0) {
                    (*out)[static_cast<uint64_t>(at) / 512] = sector;
                    break;
                }
            }
            sector.resize(fat_fuzz::kCompactSectorBytes);
        }
        data = lseek(fd, hole, SEEK_DATA);
    }
    close(fd);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && strcmp(argv[1], "crafted") == 0) {
        std::string dir = argv[2];
        bool ok = true;
        for (auto& [name, img] : {std::pair{"loops", fat_test::crafted_looping_directories()},
                                  std::pair{"shared", fat_test::crafted_shared_directories()},
                                  std::pair{"cycles", fat_test::crafted_cycles()}})
            ok = ok && write_file(dir + "/" + name + ".qfz",
                                  fat_fuzz::compact(img.size_bytes(), img.sectors()));
        return ok ? 0 : 1;
    }
    if (argc == 4 && strcmp(argv[1], "compact") == 0) {
        uint64_t size = 0;
        std::map<uint64_t, std::vector<uint8_t>> sectors;
        if (!read_sectors(argv[2], &size, &sectors) ||
            !write_file(argv[3], fat_fuzz::compact(size, sectors)))
            return 1;
        return 0;
    }
    if (argc == 4 && strcmp(argv[1], "expand") == 0) {
        std::vector<uint8_t> input;
        FILE* in = fopen(argv[2], "rb");
        for (int c; in && (c = fgetc(in)) != EOF;)
            input.push_back(static_cast<uint8_t>(c));
        int fd = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool ok = in && fd >= 0;
        if (ok && fat_fuzz::is_compact(input.data(), input.size()))
            ok = fat_fuzz::expand(input.data(), input.size(), fd);
        else if (ok)
            ok = write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size());
        if (in)
            fclose(in);
        return fd >= 0 && close(fd) == 0 && ok ? 0 : 1;
    }
    fprintf(stderr, "usage: fat_seeds crafted DIR | compact IMAGE OUT | expand INPUT IMAGE\n");
    return 2;
}
