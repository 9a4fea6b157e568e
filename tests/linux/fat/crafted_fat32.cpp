/*
 * Builds damaged FAT32 images in memory and writes them out as sparse files. The constructor lays
 * down the boot sector and the first FAT entries; link() and entry() then put numbers into sectors
 * that at() creates, zero-filled, on first touch. Only entry() raises highest_cluster_, from which
 * size_bytes() and so write() take the file's length. The crafted_ functions drive these calls,
 * and a chain that is to loop must be linked after directory(), which ends it.
 */
#include "crafted_fat32.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace fat_test {

// Stores the low bytes first: put_le(p, 512, 2) writes 00 02. Bits above the given bytes are
// dropped.
static void put_le(uint8_t* p, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; i++)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Each pointer reaches only to the end of its sector, so no write may cross a 512-byte boundary.
// The resize zero-fills a new sector and leaves a known one as it is.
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
    // 32 + 2,097,152 + 268,435,445 * 8 = 2,149,580,744 sectors, which still fits the 32-bit field.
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
    // Entries are four bytes, so none straddles a sector: cluster 2 lands at 32 * 512 + 8 = byte
    // 16,392.
    put_le(at(uint64_t{kReservedSectors} * kSectorBytes + uint64_t{cluster} * 4), next, 4);
}

void CraftedFat32::entry(uint32_t dir, unsigned slot, const std::string& raw_name, uint8_t attr,
                         uint32_t first_cluster)
{
    // Data clusters count from 2 and a sector holds 16 entries: slot 18 falls in the cluster's
    // second sector, at byte 64.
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

void CraftedFat32::directory(uint32_t cluster, uint32_t parent)
{
    entry(cluster, 0, ".", 0x10, cluster);
    entry(cluster, 1, "..", 0x10, parent);
    link(cluster, kEndOfChain);
}

uint64_t CraftedFat32::size_bytes() const
{
    // Clusters 2 to highest_cluster_ make highest_cluster_ - 1 of them, so an image with only the
    // root holds one data cluster.
    return (data_start() + uint64_t{highest_cluster_ - 1} * kSectorsPerCluster) * kSectorBytes;
}

bool CraftedFat32::write(const std::string& file) const
{
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Setting the full length first leaves every sector not written below as a hole.
    bool ok = ftruncate(fd, static_cast<off_t>(size_bytes())) == 0;
    for (const auto& [lba, bytes] : sectors_)
        ok = ok && pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(lba * kSectorBytes)) ==
                       static_cast<ssize_t>(bytes.size());
    // Close runs even after a failed write, and its own failure counts too.
    return ::close(fd) == 0 && ok;
}

constexpr uint8_t kDir = 0x10;
constexpr uint8_t kArchive = 0x20;

CraftedFat32 crafted_looping_directories()
{
    CraftedFat32 img;
    uint32_t root = CraftedFat32::kRoot;
    img.entry(root, 0, "KEEP    TXT", kArchive, 0);
    img.entry(root, 1, "GOOD", kDir, 3);
    img.directory(3, 0);
    img.entry(3, 2, "IN      TXT", kArchive, 0);
    for (uint32_t i = 0; i < 20; i++) {
        // Starts lie ten apart, 100 to 290, so that c + 1 is free for a chain's second cluster.
        uint32_t c = 100 + 10 * i;
        char name[12];
        snprintf(name, sizeof name, "LOOP%02u", static_cast<unsigned>(i));
        img.entry(root, 2 + i, name, kDir, c);
        img.directory(c, 0);
        img.entry(c, 2, "IN      TXT", kArchive, 0);
        uint32_t far = 20000 + 1000 * i;  // FAT entries far apart, clusters past the end
        switch (i % 4) {
        case 0:
            img.link(c, c);
            break;
        case 1:
            img.link(c, c + 1);
            img.link(c + 1, c);
            break;
        case 2:
            // The loop closes on c + 1, not on c, so a check for a return to the first cluster
            // alone would miss it.
            img.link(c, c + 1);
            img.link(c + 1, 5000000 + i);
            img.link(5000000 + i, 9000000 + i);
            img.link(9000000 + i, c + 1);
            break;
        default:
            img.link(c, far);
            for (uint32_t k = 0; k < 99; k++)
                img.link(far + k, far + k + 1);
            img.link(far + 99, c);
            break;
        }
    }
    return img;
}

// Pads a name to its 8 + 3 raw form.
static std::string raw(const std::string& base, const std::string& ext = "")
{
    return (base + std::string(8, ' ')).substr(0, 8) + ext;
}

CraftedFat32 crafted_shared_directories()
{
    CraftedFat32 img;
    constexpr uint32_t kLevels = 14;
    auto a = [](uint32_t level) { return 10 + 2 * level; };  // A<level>'s cluster
    // Even clusters for A, odd for B, from 12 and 13 up to 38 and 39, so no two directories
    // collide.
    auto b = [](uint32_t level) { return 11 + 2 * level; };
    img.entry(CraftedFat32::kRoot, 0, "A1", kDir, a(1));
    img.entry(CraftedFat32::kRoot, 1, "B1", kDir, b(1));
    img.entry(CraftedFat32::kRoot, 2, "A1X", kDir, a(1));
    for (uint32_t i = 1; i <= kLevels; i++) {
        uint32_t parent = i == 1 ? 0 : a(i - 1);
        for (bool is_a : {true, false}) {
            uint32_t dir = is_a ? a(i) : b(i);
            std::string n = std::to_string(i);
            img.directory(dir, parent);
            unsigned slot = 2;
            if (i < kLevels) {
                std::string next = std::to_string(i + 1);
                img.entry(dir, slot++, "A" + next, kDir, a(i + 1));
                img.entry(dir, slot++, "B" + next, kDir, b(i + 1));
                if (is_a)
                    img.entry(dir, slot++, "DUP", kDir, a(i + 1));
            }
            img.entry(dir, slot, raw((is_a ? "FA" : "FB") + n, "TXT"), kArchive, 0);
        }
    }
    return img;
}

CraftedFat32 crafted_cycles()
{
    CraftedFat32 img;
    uint32_t root = CraftedFat32::kRoot;
    constexpr uint32_t kDirA = 3;
    constexpr uint32_t kDirB = 4;
    img.entry(root, 0, "DIRA", kDir, kDirA);
    img.entry(root, 1, raw("ROOT", "TXT"), kArchive, 0);
    img.entry(root, 2, "ALIAS", kDir, kDirA);
    img.entry(root, 3, "STRAY", kDir, kDirB);
    img.entry(root, 4, "C:F", kArchive, 0);
    img.entry(root, 5, "DIRA", kDir, kDirB);
    img.entry(root, 6, "dira", kDir, kDirB);
    unsigned slot = 7;
    for (const char* name : {"A:", "A:.", "\\", "C:", "A:.\\.", "X\x01", "*"})
        img.entry(root, slot++, name, kDir, kDirB);
    img.directory(kDirA, 0);
    img.entry(kDirA, 2, "DIRB", kDir, kDirB);
    img.entry(kDirA, 3, raw("INA", "TXT"), kArchive, 0);
    img.entry(kDirA, 4, "SELF", kDir, kDirA);
    img.directory(kDirB, kDirA);
    img.entry(kDirB, 2, raw("INB", "TXT"), kArchive, 0);
    img.entry(kDirB, 3, "UP", kDir, kDirA);
    // TOP names the root by its cluster number 2, while a ".." entry names it by 0.
    img.entry(kDirB, 4, "TOP", kDir, root);
    return img;
}

}  // namespace fat_test
