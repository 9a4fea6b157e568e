#include "platform/linux/fat/mbr.h"

#include "platform/linux/packing/le.h"

namespace fat {

constexpr int kMbrTable = 0x1BE;  // four 16-byte entries
constexpr int kMbrEntryBytes = 16;
constexpr int kPartType = 4;         // 8-bit system id
constexpr int kPartStartLba = 8;     // 32-bit, from the table's own sector
constexpr int kPartSectors = 12;     // 32-bit
constexpr int kBootSignature = 510;  // 55h AAh
// Logical partitions form a chain of extended boot records; a chain longer
// than this is taken for a loop.
constexpr unsigned kMaxLogicalPartitions = 128;

bool has_boot_signature(const uint8_t* sector)
{
    return sector[kBootSignature] == 0x55 && sector[kBootSignature + 1] == 0xAA;
}

// System ids of FAT partitions: 01h FAT12, 04h/06h/0Eh FAT16, 0Bh/0Ch FAT32,
// and the same with 10h added, as partition managers hide them.
static bool is_fat_type(uint8_t type)
{
    switch (type & ~0x10) {
    case 0x01:
    case 0x04:
    case 0x06:
    case 0x0B:
    case 0x0C:
    case 0x0E:
        return true;
    default:
        return false;
    }
}

static bool is_extended_type(uint8_t type)
{
    return type == 0x05 || type == 0x0F || type == 0x85;
}

struct PartEntry {
    uint8_t type;
    uint32_t start;
    uint32_t sectors;
};

static PartEntry part_entry(const uint8_t* sector, int slot)
{
    const uint8_t* e = sector + kMbrTable + slot * kMbrEntryBytes;
    return PartEntry{e[kPartType], le::le32(e + kPartStartLba), le::le32(e + kPartSectors)};
}

// Reads one table sector; a sector without the signature holds no table.
static Status read_table(const Medium& medium, uint64_t lba, uint8_t* sector)
{
    Status s = medium.read(lba, 1, sector, Area::kDos);
    if (!s.is_ok())
        return s;
    if (!has_boot_signature(sector))
        return Status::device_error(kErrUnknownMedia, Area::kDos);
    return Status::ok();
}

// Whether the partition numbered index is the one asked for: partition
// `number`, or with number 0 the first partition of a FAT type.
static bool take(const PartEntry& p, unsigned number, unsigned index)
{
    if (p.type == 0 || p.sectors == 0)
        return false;
    return number == 0 ? is_fat_type(p.type) : number == index;
}

Status find_partition(const Medium& medium, unsigned number, uint64_t* start_lba)
{
    uint8_t sector[kMbrSectorBytes];
    Status s = read_table(medium, 0, sector);
    if (!s.is_ok())
        return s;

    uint64_t extended = 0;  // first sector of the extended partition, if any
    for (int slot = 0; slot < 4; slot++) {
        PartEntry p = part_entry(sector, slot);
        if (is_extended_type(p.type) && extended == 0)
            extended = p.start;
        else if (take(p, number, static_cast<unsigned>(slot) + 1)) {
            if (!is_fat_type(p.type))
                return Status::device_error(kErrUnknownMedia, Area::kDos);
            *start_lba = p.start;
            return Status::ok();
        }
    }
    if (extended == 0 || (number != 0 && number < 5))
        return Status::device_error(kErrUnknownMedia, Area::kDos);

    // Each extended boot record holds one logical partition, relative to
    // the record itself, and a link to the next record, relative to the
    // start of the extended partition.
    uint64_t ebr = extended;
    unsigned index = 5;  // number of the next logical partition
    for (unsigned hops = 0; hops < kMaxLogicalPartitions; hops++) {
        s = read_table(medium, ebr, sector);
        if (!s.is_ok())
            return s;
        PartEntry p = part_entry(sector, 0);
        if (take(p, number, index)) {
            if (!is_fat_type(p.type))
                return Status::device_error(kErrUnknownMedia, Area::kDos);
            *start_lba = ebr + p.start;
            return Status::ok();
        }
        if (p.type != 0 && p.sectors != 0)
            index++;
        PartEntry link = part_entry(sector, 1);
        if (!is_extended_type(link.type) || link.start == 0)
            break;
        ebr = extended + link.start;
    }
    return Status::device_error(kErrUnknownMedia, Area::kDos);
}

}  // namespace fat
