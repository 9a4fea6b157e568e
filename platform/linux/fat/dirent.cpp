#include "platform/linux/fat/dirent.h"

#include "platform/linux/packing/le.h"

namespace fat {

// Offsets within a directory entry.
constexpr int kDirName = 0;          // 11 bytes
constexpr int kDirAttr = 11;         // 8-bit
constexpr int kDirClusterHigh = 20;  // 16-bit, FAT32 only
constexpr int kDirWriteTime = 22;    // 16-bit
constexpr int kDirWriteDate = 24;    // 16-bit
constexpr int kDirClusterLow = 26;   // 16-bit
constexpr int kDirFileSize = 28;     // 32-bit

constexpr uint8_t kSlotEnd = 0x00;
constexpr uint8_t kSlotDeleted = 0xE5;
constexpr uint8_t kSlotKanjiE5 = 0x05;
// A long-name entry claims read-only, hidden, system and volume at once;
// DOS, which knows nothing of long names, passes over it like a label.
constexpr uint8_t kAttrLongName = 0x0F;
constexpr uint8_t kAttrLongNameMask = 0x3F;

Slot decode_entry(const uint8_t* raw, FatType type, Entry* e)
{
    // 00h marks the first slot never used: the directory ends here.
    if (raw[kDirName] == kSlotEnd)
        return Slot::kEnd;
    // E5h marks a deleted entry.
    if (raw[kDirName] == kSlotDeleted)
        return Slot::kDeleted;
    uint8_t attr = raw[kDirAttr];
    if ((attr & kAttrLongNameMask) == kAttrLongName)
        return Slot::kLongName;

    for (int i = 0; i < kNameBytes; i++)
        e->raw_name[i] = raw[kDirName + i];
    // A name that really begins with E5h (a lead byte in Japanese code
    // pages) is stored with 05h in its place.
    if (e->raw_name[0] == kSlotKanjiE5)
        e->raw_name[0] = kSlotDeleted;

    int n = 0;
    int base_end = 8;
    while (base_end > 0 && e->raw_name[base_end - 1] == ' ')
        base_end--;
    for (int i = 0; i < base_end; i++)
        e->name[n++] = static_cast<char>(e->raw_name[i]);
    int ext_end = kNameBytes;
    while (ext_end > 8 && e->raw_name[ext_end - 1] == ' ')
        ext_end--;
    if (ext_end > 8) {
        e->name[n++] = '.';
        for (int i = 8; i < ext_end; i++)
            e->name[n++] = static_cast<char>(e->raw_name[i]);
    }
    e->name[n] = '\0';

    e->attr = attr;
    e->time = le::le16(raw + kDirWriteTime);
    e->date = le::le16(raw + kDirWriteDate);
    e->size = le::le32(raw + kDirFileSize);
    e->cluster = le::le16(raw + kDirClusterLow);
    // FAT12/16 keep other data (OS/2's extended attributes) in the high word.
    if (type == FatType::kFat32)
        e->cluster |= static_cast<uint32_t>(le::le16(raw + kDirClusterHigh)) << 16;
    return Slot::kEntry;
}

}  // namespace fat
