#include "platform/host/fat/dirent.h"

#include "platform/host/rules/le.h"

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
        return Slot::end;
    // E5h marks a deleted entry.
    if (raw[kDirName] == kSlotDeleted)
        return Slot::deleted;
    uint8_t attr = raw[kDirAttr];
    if ((attr & kAttrLongNameMask) == kAttrLongName)
        return Slot::long_name;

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
    if (type == FatType::fat32)
        e->cluster |= static_cast<uint32_t>(le::le16(raw + kDirClusterHigh)) << 16;
    return Slot::entry;
}

// Copies one field of a name into its template field; "*" fills the rest
// of the field with "?" and ends the field. Characters past the field's
// width are dropped, as DOS drops them.
static const char* fill_field(const char* p, uint8_t* field, int width)
{
    int i = 0;
    while (*p != '\0' && *p != '.') {
        if (*p == '*') {
            while (i < width)
                field[i++] = '?';
        } else if (i < width) {
            char c = *p;
            field[i++] = static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
        p++;
    }
    return p;
}

bool make_template(const char* name, uint8_t tmpl[kNameBytes])
{
    for (int i = 0; i < kNameBytes; i++)
        tmpl[i] = ' ';
    if (name[0] == '\0')
        return false;
    // The two directory links are names of their own, dots and all.
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
        tmpl[0] = '.';
        if (name[1] == '.')
            tmpl[1] = '.';
        return true;
    }
    const char* p = fill_field(name, tmpl, 8);
    if (*p == '.')
        fill_field(p + 1, tmpl + 8, 3);
    return true;
}

bool template_matches(const uint8_t tmpl[kNameBytes], const uint8_t name[kNameBytes])
{
    for (int i = 0; i < kNameBytes; i++)
        if (tmpl[i] != '?' && tmpl[i] != name[i])
            return false;
    return true;
}

// Read-only and archive never keep an entry from a search. Hidden, system
// and directory entries come only when the search asks for their bits. The
// volume label comes only when the search asks for it (08h), and a search
// for exactly 08h returns nothing but the label, as DOS 3 and later do.
bool attr_matches(uint8_t search, uint8_t found)
{
    if (found & kAttrVolume)
        return (search & kAttrVolume) != 0;
    if (search == kAttrVolume)
        return false;
    return (~search & found & (kAttrHidden | kAttrSystem | kAttrDirectory)) == 0;
}

}  // namespace fat
