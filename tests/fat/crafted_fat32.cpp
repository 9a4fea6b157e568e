/*
 * Builds a FAT32 image in memory, holding just the sectors that were touched, and writes it out as
 * a sparse file. The constructor lays down the boot sector and the root's one-cluster chain;
 * entry(), directory() and link() then add raw records through at(), with no check that they
 * agree, and write() comes last.
 */
#include "crafted_fat32.h"

#include <fcntl.h>
#include <unistd.h>

namespace fat_test {

static void put_le(uint8_t* p, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; i++)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A sector first touched here is filled with zeros by resize(). The pointer is good only to that
// sector's end, so no field may straddle two.
uint8_t* CraftedFat32::at(uint64_t byte)
{
    std::vector<uint8_t>& s = sectors_[byte / kSectorBytes];
    s.resize(kSectorBytes);
    return s.data() + byte % kSectorBytes;
}

CraftedFat32::CraftedFat32()
{
    uint8_t* b = at(0);
    b[0] = 0xEB;  // a jump, as every boot sector begins
    b[1] = 0x58;
    b[2] = 0x90;
    for (int i = 0; i < 8; i++)
        b[3 + i] = static_cast<uint8_t>("QORTEST "[i]);
    put_le(b + 11, kSectorBytes, 2);
    b[13] = kSectorsPerCluster;
    put_le(b + 14, kReservedSectors, 2);
    b[16] = 1;  // FATs
    b[21] = 0xF8;
    put_le(b + 32, data_start() + uint64_t{kClusters} * kSectorsPerCluster, 4);
    put_le(b + 36, kFatSectors, 4);
    put_le(b + 44, kRoot, 4);
    b[510] = 0x55;
    b[511] = 0xAA;
    link(0, 0x0FFFFFF8);  // the media byte's entry
    link(1, kEndOfChain);
    link(kRoot, kEndOfChain);
}

void CraftedFat32::link(uint32_t cluster, uint32_t next)
{
    put_le(at(uint64_t{kReservedSectors} * kSectorBytes + uint64_t{cluster} * 4), next, 4);
}

void CraftedFat32::entry(uint32_t dir, unsigned slot, const std::string& raw_name, uint8_t attr,
                         uint32_t first_cluster)
{
    // Clusters count from 2 and a sector holds 16 entries of 32 bytes: slot 17 is byte 32 of the
    // directory's second sector.
    uint64_t sector = data_start() + uint64_t{dir - 2} * kSectorsPerCluster + slot / 16;
    uint8_t* e = at(sector * kSectorBytes + slot % 16 * 32);
    for (size_t i = 0; i < 11; i++)
        e[i] = i < raw_name.size() ? static_cast<uint8_t>(raw_name[i]) : ' ';
    e[11] = attr;
    put_le(e + 20, first_cluster >> 16, 2);
    put_le(e + 24, (2001 - 1980) << 9 | 2 << 5 | 3, 2);
    put_le(e + 26, first_cluster & 0xFFFF, 2);
    if (dir > highest_cluster_)
        highest_cluster_ = dir;
}

// The parent's own entry for this directory is left to the caller; a later link() can replace the
// end of chain.
void CraftedFat32::directory(uint32_t cluster, uint32_t parent)
{
    entry(cluster, 0, ".", 0x10, cluster);
    entry(cluster, 1, "..", 0x10, parent);
    link(cluster, kEndOfChain);
}

uint64_t CraftedFat32::size_bytes() const
{
    // Cluster n ends n - 1 clusters past data_start(). Only entry() raises the highest, so a
    // cluster merely linked adds no length.
    return (data_start() + uint64_t{highest_cluster_ - 1} * kSectorsPerCluster) * kSectorBytes;
}

bool CraftedFat32::write(const std::string& file) const
{
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = ftruncate(fd, static_cast<off_t>(size_bytes())) == 0;
    for (const auto& [lba, bytes] : sectors_)
        ok = ok && pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(lba * kSectorBytes)) ==
                       static_cast<ssize_t>(bytes.size());
    // close() stands first so that it runs even after a failed write.
    return ::close(fd) == 0 && ok;
}

}  // namespace fat_test
