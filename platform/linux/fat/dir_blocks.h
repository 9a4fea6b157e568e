// Directory data read a block at a time: a small cache of blocks of
// directories (a cluster, or its first part when the cluster is large;
// sectors of the FAT12/16 fixed root), named by their directory and
// their place in it, so that a walk reads each directory with a few
// reads and finds a block again without following its chain.
#pragma once

#include <stdint.h>

#include <memory>

#include "platform/linux/fat/bpb.h"
#include "platform/linux/fat/medium.h"

namespace fat {

class DirBlocks {
  public:
    // Sized for the volume; empties the cache. Before it, nothing is held
    // and every load fails.
    void reset(const Medium* medium, const Geometry* geometry);
    // Back to the state before reset(), for a volume being mounted anew.
    void clear();

    // Bytes of directory data in a block: a whole number of sectors that
    // divides the cluster.
    uint32_t block_bytes() const { return block_bytes_; }

    // The data of block `block` of directory dir, or null when it is not
    // held or ends before the 32 bytes at offset `within`.
    const uint8_t* find(uint32_t dir, uint32_t block, uint32_t within);

    // Reads `sectors` sectors at lba as block `block` of dir and gives
    // its data; null when the read fails (the caller then reads the one
    // sector it needs, as the failure is the sector's own).
    const uint8_t* load(uint32_t dir, uint32_t block, uint64_t lba, uint32_t sectors, Area area);

  private:
    static constexpr int kSlots = 16;
    static constexpr uint32_t kMaxBlockBytes = 16384;

    struct Slot {
        uint32_t dir;
        uint32_t block;
        uint32_t bytes;  // read into it: the fixed root's last block may be short
        uint32_t last_use;
        bool used;
    };

    uint8_t* data_of(int slot) const
    {
        return data_.get() + static_cast<size_t>(slot) * block_bytes_;
    }
    bool holds(const Slot& s, uint32_t dir, uint32_t block, uint32_t within) const
    {
        return s.used && s.dir == dir && s.block == block && within + 32 <= s.bytes;
    }

    const Medium* medium_ = nullptr;
    uint32_t block_bytes_ = 512;  // until reset(): no data, every load fails
    uint32_t sector_bytes_ = 0;
    Slot slots_[kSlots] = {};
    int last_hit_ = 0;    // the slot found last, looked at first
    uint32_t clock_ = 0;  // use counter; the least recently used is replaced
    std::unique_ptr<uint8_t[]> data_;
};

}  // namespace fat
