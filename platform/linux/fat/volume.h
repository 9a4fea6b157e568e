// A FAT12, FAT16 or FAT32 volume in an image, read-only: its directories
// searched entry by entry as DOS's find first / find next do, with the
// whole state of a search in a small record the caller keeps.
#pragma once

#include <stdint.h>

#include <string>

#include "platform/linux/fat/bpb.h"
#include "platform/linux/fat/dir_blocks.h"
#include "platform/linux/fat/dirent.h"
#include "platform/linux/fat/fat_table.h"
#include "platform/linux/fat/medium.h"
#include "platform/linux/fat/status.h"

namespace fat {

// A directory is named by its first cluster; 0 is the fixed root of
// FAT12/16 (on FAT32 the root is a cluster like any other).
constexpr uint32_t kFixedRoot = 0;

// One search: what it looks for and where it goes on. Fits the 20 bytes
// after the drive byte of DOS's ff_reserved (see pack_search).
struct Search {
    uint8_t name_template[kNameBytes];
    uint8_t attr;
    uint16_t index;  // the next slot to look at
    uint32_t dir_cluster;
};

// The search's state in DOS's own layout of the DTA's reserved bytes:
// 01h template, 0Ch attribute, 0Dh entry index, 0Fh directory start
// cluster (low word; FAT32's high word follows at 11h). Byte 00h, the
// drive, belongs to the caller and is left alone.
constexpr int kSearchStateBytes = 21;
void pack_search(const Search& s, char reserved[kSearchStateBytes]);
void unpack_search(const char reserved[kSearchStateBytes], Search* s);

class Volume {
  public:
    // Opens the image at path and mounts its volume: partition 0 takes a
    // superfloppy or else the first FAT partition, 1 and up that partition.
    Status open(const char* path, unsigned partition);
    // The same on an fd the caller keeps open.
    Status attach(int fd, unsigned partition);

    const Geometry& geometry() const { return g_; }
    // The root as find_first() names it: 0 on FAT12/16, the root cluster
    // on FAT32.
    uint32_t root() const { return g_.type == FatType::kFat32 ? g_.root_cluster : kFixedRoot; }

    // Starts a search of directory dir and fills *e with its first match.
    // not_found when nothing matches; damaged when the directory's chain is.
    Status find_first(uint32_t dir, const uint8_t tmpl[kNameBytes], uint8_t attr, Search* s,
                      Entry* e);
    // Fills *e with the search's next match.
    Status find_next(Search* s, Entry* e);

    // The first entry of dir with exactly this name that is not a label,
    // whatever its attributes.
    Status lookup(uint32_t dir, const uint8_t name[kNameBytes], Entry* e);

    // The long name (VFAT) stored for the entry in slot `index` of dir, in
    // UTF-8; empty when it has none that belongs to it, or when what is
    // stored is no name a long name may be (a separator, a control
    // character, "." or "..": long_name.cpp).
    Status long_name(uint32_t dir, uint32_t index, std::string* out);

    // The directory that entry e names, as find_first() takes it: not_found
    // when e is no directory, damaged when its cluster is out of range.
    Status directory_of(const Entry& e, uint32_t* dir) const;

    // The subdirectory of dir with exactly this name, as a change of
    // directory enters it: its entry in *e and the directory in *sub.
    // not_found when there is none, or when an earlier entry of dir links
    // the same directory; damaged when the directory's ".." names another
    // directory, or its cluster is out of range (see volume.cpp).
    Status subdirectory(uint32_t dir, const uint8_t name[kNameBytes], Entry* e, uint32_t* sub);

    // Whether e, the entry that search s has just found, is the first of
    // its directory with its raw name, so that a lookup of the name finds
    // this very entry.
    Status first_of_name(const Search& s, const Entry& e, bool* first);

  private:
    Status mount(unsigned partition);
    Status slot_sector(uint32_t dir, uint32_t index, uint64_t* lba, Area* area);
    Status cluster_at(uint32_t start, uint32_t ordinal, uint32_t* cluster);
    Status check_chain(uint32_t start);
    Status check_readable();
    Status links_back_to(uint32_t sub, uint32_t parent, bool* back);
    Status scan_before(uint32_t dir, uint16_t index, const Entry& e, bool* name_earlier,
                       bool* link_earlier);
    Status read_slot(uint32_t dir, uint32_t index, const uint8_t** raw);
    Status read_slot_sector(uint64_t lba, Area area, uint32_t index, const uint8_t** raw);
    Status scan(Search* s, Entry* e);

    // Where recent searches stood in their directory's chain, so that a
    // search that goes on does not walk the chain from its start again.
    struct ChainHint {
        uint32_t start;    // first cluster of the directory; 0 when unused
        uint32_t ordinal;  // how many links past start
        uint32_t cluster;  // the cluster reached
    };
    static constexpr int kHints = 16;
    static constexpr uint32_t kMaxSectorBytes = 4096;

    Medium medium_;
    Geometry g_{};
    bool mounted_ = false;
    uint32_t chain_limit_ = 0;  // links of a chain that can matter (see mount)
    FatTable fat_;
    DirBlocks blocks_;
    ChainHint hints_[kHints] = {};
    unsigned next_hint_ = 0;  // round-robin replacement
    // What first_of_name() found out about the entry it was asked about,
    // for the change into it that a walk makes next.
    struct NameMemo {
        bool valid;
        uint32_t dir;       // the directory searched
        Entry entry;        // the entry, first of its name
        bool link_earlier;  // an earlier directory entry names its cluster
    };
    NameMemo memo_ = {};
    uint8_t dir_buf_[kMaxSectorBytes];  // a sector read alone: the boot sector, or a slot's
    uint64_t dir_buf_lba_ = 0;
    bool dir_buf_valid_ = false;
};

}  // namespace fat
