// Directory entries as DOS sees them: the 32-byte on-disk entry decoded to
// its 8.3 name, attribute, write time and date, size and first cluster.
// Templates, matching and the search's attribute rule are DOS's own, in
// platform/common/dos_names.h.
#pragma once

#include <stdint.h>

#include "platform/linux/fat/bpb.h"

namespace fat {

constexpr uint32_t kDirEntryBytes = 32;
constexpr int kNameBytes = 11;  // 8 of name, 3 of extension, space-padded

// Attribute bits of an entry.
constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrVolume = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;

struct Entry {
    uint8_t raw_name[kNameBytes];  // as stored, with 05h turned back into E5h
    char name[13];                 // "NAME.EXT", NUL-terminated
    uint8_t attr;
    uint16_t time;  // last write, DOS-packed
    uint16_t date;
    uint32_t size;
    uint32_t cluster;  // first cluster; 0 for an empty file or the root
};

// What one slot of a directory holds.
enum class Slot : uint8_t {
    kEnd,      // 00h: this entry and all after it were never used
    kDeleted,  // E5h
    kLongName,
    kEntry,  // a file, directory or volume label
};

// Classifies the 32 bytes of a slot; for Slot::kEntry fills *e.
Slot decode_entry(const uint8_t* raw, FatType type, Entry* e);

}  // namespace fat
