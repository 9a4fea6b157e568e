#include "platform/linux/fat/bpb.h"

#include "platform/linux/fat/dirent.h"
#include "platform/linux/packing/le.h"

namespace fat {

// Offsets of the boot sector's fields.
constexpr int kBpbBytesPerSector = 11;     // 16-bit
constexpr int kBpbSectorsPerCluster = 13;  // 8-bit
constexpr int kBpbReservedSectors = 14;    // 16-bit
constexpr int kBpbFatCount = 16;           // 8-bit
constexpr int kBpbRootEntries = 17;        // 16-bit
constexpr int kBpbTotalSectors16 = 19;     // 16-bit
constexpr int kBpbMedia = 21;              // 8-bit
constexpr int kBpbFatSize16 = 22;          // 16-bit
constexpr int kBpbTotalSectors32 = 32;     // 32-bit
constexpr int kBpbFatSize32 = 36;          // 32-bit, FAT32 only
constexpr int kBpbRootCluster = 44;        // 32-bit, FAT32 only

// The type follows from the cluster count alone, never from the
// boot sector's "FAT12   " label.
constexpr uint32_t kMaxFat12Clusters = 4084;
constexpr uint32_t kMaxFat16Clusters = 65524;
constexpr uint32_t kMaxFat32Clusters = 0x0FFFFFF5;  // 28-bit entries, less the markers

static bool is_power_of_two(uint32_t v)
{
    return v != 0 && (v & (v - 1)) == 0;
}

// Media descriptor bytes that DOS has used: F0h and F8h to FFh. Anything
// else means the sector is not a boot sector at all.
static bool valid_media(uint8_t media)
{
    return media == 0xF0 || media >= 0xF8;
}

// Bytes a FAT of this type needs for entries 0 .. last_cluster.
static uint64_t fat_bytes_needed(FatType type, uint32_t last_cluster)
{
    uint64_t entries = static_cast<uint64_t>(last_cluster) + 1;
    switch (type) {
    case FatType::kFat12:
        return (entries * 3 + 1) / 2;
    case FatType::kFat16:
        return entries * 2;
    case FatType::kFat32:
        break;
    }
    return entries * 4;
}

bool parse_bpb(const uint8_t* boot, Geometry* g)
{
    Geometry v{};
    v.bytes_per_sector = le::le16(boot + kBpbBytesPerSector);
    v.sectors_per_cluster = boot[kBpbSectorsPerCluster];
    v.reserved_sectors = le::le16(boot + kBpbReservedSectors);
    v.fat_count = boot[kBpbFatCount];
    v.root_entries = le::le16(boot + kBpbRootEntries);
    v.total_sectors = le::le16(boot + kBpbTotalSectors16);
    if (v.total_sectors == 0)
        v.total_sectors = le::le32(boot + kBpbTotalSectors32);
    v.fat_size = le::le16(boot + kBpbFatSize16);
    bool fat32_layout = v.fat_size == 0;
    if (fat32_layout)
        v.fat_size = le::le32(boot + kBpbFatSize32);
    v.media = boot[kBpbMedia];

    if (!is_power_of_two(v.bytes_per_sector) || v.bytes_per_sector < 512 ||
        v.bytes_per_sector > 4096)
        return false;
    if (!is_power_of_two(v.sectors_per_cluster))
        return false;
    if (v.reserved_sectors == 0 || v.fat_count == 0 || v.fat_size == 0 || v.total_sectors == 0 ||
        !valid_media(v.media))
        return false;

    v.root_dir_sectors =
        (v.root_entries * kDirEntryBytes + v.bytes_per_sector - 1) / v.bytes_per_sector;
    uint64_t meta = static_cast<uint64_t>(v.reserved_sectors) +
                    static_cast<uint64_t>(v.fat_count) * v.fat_size + v.root_dir_sectors;
    if (meta + v.sectors_per_cluster > v.total_sectors)
        return false;  // not even one cluster of data
    v.root_dir_start = v.reserved_sectors + v.fat_count * v.fat_size;
    v.data_start = static_cast<uint32_t>(meta);
    v.cluster_count = (v.total_sectors - v.data_start) / v.sectors_per_cluster;

    if (v.cluster_count <= kMaxFat12Clusters)
        v.type = FatType::kFat12;
    else if (v.cluster_count <= kMaxFat16Clusters)
        v.type = FatType::kFat16;
    else if (v.cluster_count <= kMaxFat32Clusters)
        v.type = FatType::kFat32;
    else
        return false;

    if (v.type == FatType::kFat32) {
        // FAT32 has no fixed root; its root is a cluster chain.
        if (!fat32_layout || v.root_entries != 0)
            return false;
        v.root_cluster = le::le32(boot + kBpbRootCluster);
        if (v.root_cluster < 2 || v.root_cluster > v.last_cluster())
            return false;
    } else if (v.root_entries == 0) {
        return false;
    }
    // Every cluster must have its entry inside the FAT, so that no cluster
    // number in range sends a FAT lookup past the table.
    if (fat_bytes_needed(v.type, v.last_cluster()) >
        static_cast<uint64_t>(v.fat_size) * v.bytes_per_sector)
        return false;

    *g = v;
    return true;
}

}  // namespace fat
