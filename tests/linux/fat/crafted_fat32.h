// A FAT32 volume written byte by byte, for damage that mkfs.fat and
// mtools never make: a boot sector that claims the most clusters FAT32 can
// number (268,435,445) over an image of about 1 GiB, nearly all of it the
// FAT, and directories and chains laid out by hand. Only the sectors that
// are written hold data; the rest of the image is a hole, so the file
// takes a few kilobytes of disk. Used by the tests and by the fuzz
// target's seed maker, so it needs nothing but the C++ library.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

namespace fat_test {

class CraftedFat32 {
  public:
    static constexpr uint32_t kSectorBytes = 512;
    static constexpr uint32_t kSectorsPerCluster = 8;  // 128 entries to a directory cluster
    static constexpr uint32_t kReservedSectors = 32;
    static constexpr uint32_t kFatSectors = 2097152;  // 1 GiB, one FAT
    static constexpr uint32_t kClusters = 0x0FFFFFF5;
    static constexpr uint32_t kRoot = 2;
    static constexpr uint32_t kEndOfChain = 0x0FFFFFFF;

    // The boot sector and an empty root directory.
    CraftedFat32();

    // Sets the FAT entry of a cluster: the next cluster of its chain, or
    // kEndOfChain. The cluster itself may lie past the image's end.
    void link(uint32_t cluster, uint32_t next);

    // Writes a 32-byte entry into slot `slot` (0 to 127) of the directory
    // cluster `dir`: the 11 raw name bytes as given, the attribute and
    // the first cluster; dated 3 February 2001.
    void entry(uint32_t dir, unsigned slot, const std::string& raw_name, uint8_t attr,
               uint32_t first_cluster);

    // A directory of one cluster with its "." and ".." entries (".." is 0
    // for the root), its chain ended.
    void directory(uint32_t cluster, uint32_t parent);

    // The written sectors by number from the boot sector, and the image's
    // size: up to the end of the highest cluster that holds entries.
    const std::map<uint64_t, std::vector<uint8_t>>& sectors() const { return sectors_; }
    uint64_t size_bytes() const;

    // Writes the image as a sparse file; false when the file cannot be
    // written.
    bool write(const std::string& file) const;

  private:
    uint8_t* at(uint64_t byte);
    static uint64_t data_start() { return kReservedSectors + uint64_t{kFatSectors}; }

    std::map<uint64_t, std::vector<uint8_t>> sectors_;
    uint32_t highest_cluster_ = kRoot;
};

// KEEP.TXT and GOOD\IN.TXT, and twenty directories LOOP00 to LOOP19,
// each holding IN.TXT, whose chains loop: onto themselves, between two
// clusters, after a tail through clusters past the image's end, and back
// to the start after 100 clusters.
CraftedFat32 crafted_looping_directories();

// Directories linked from more than one entry: levels 1 to 14 of two
// directories each, A<i> and B<i>, holding FA<i>.TXT and FB<i>.TXT. Every
// directory of a level has entries for both directories of the next level
// (A<i+1> and B<i+1>), the A ones a second entry DUP for A<i+1> too, and
// the root has A1, B1 and a second entry A1X for A1; the ".." of every
// directory of level i+1 names A<i>. Walked naively, the 14 levels make
// 3^13 paths to A14.
CraftedFat32 crafted_shared_directories();

// The damage of fill_damaged_tree behind the huge FAT: DIRA (holding
// SELF for itself) and DIRA\DIRB (holding UP for DIRA, TOP for the root),
// ALIAS and STRAY in the root for DIRA and DIRB, a second DIRA and a
// "dira" for DIRB, root entries with raw names that read as paths for
// DIRB, and a file C:F.
CraftedFat32 crafted_cycles();

}  // namespace fat_test
