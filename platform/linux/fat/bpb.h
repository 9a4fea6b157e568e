// The BIOS parameter block of a FAT boot sector: the fields the reader
// needs, checked for sense, and the layout of the volume derived from them.
#pragma once

#include <stdint.h>

namespace fat {

enum class FatType : uint8_t { kFat12, kFat16, kFat32 };

// A volume's layout. The first group is the boot sector's own fields; the
// second is derived from them. Sector numbers count from the boot sector.
struct Geometry {
    uint32_t bytes_per_sector;
    uint32_t sectors_per_cluster;
    uint32_t reserved_sectors;
    uint32_t fat_count;
    uint32_t root_entries;   // FAT12/16 fixed root; 0 on FAT32
    uint32_t total_sectors;  // the 16-bit field, or the 32-bit one when that is 0
    uint32_t fat_size;       // sectors per FAT, the 16-bit field or FAT32's
    uint32_t root_cluster;   // FAT32 only; 0 on FAT12/16
    uint8_t media;

    FatType type;
    uint32_t root_dir_start;    // first sector of the FAT12/16 fixed root
    uint32_t root_dir_sectors;  // its size in sectors; 0 on FAT32
    uint32_t data_start;        // first sector of cluster 2
    uint32_t cluster_count;     // clusters 2 .. cluster_count + 1 exist

    uint32_t last_cluster() const { return cluster_count + 1; }
    uint32_t cluster_bytes() const { return bytes_per_sector * sectors_per_cluster; }
};

// Size of the part of a boot sector that parse_bpb() reads.
constexpr uint32_t kBootSectorBytes = 512;

// Fills g from the first 512 bytes of a boot sector; false when they hold
// no FAT volume that the reader can use.
bool parse_bpb(const uint8_t* boot, Geometry* g);

}  // namespace fat
