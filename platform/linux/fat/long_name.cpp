// Long names (VFAT). DOS knows nothing of them: they are stored in entries
// of attribute 0Fh just before the short entry they belong to, 13 UTF-16
// characters each, the last part first. Each carries its place in the
// name (1 for the part nearest the short entry, 40h set on the last part)
// and a checksum of the short name, so that a long name left behind by a
// DOS program that renamed or replaced the short entry is not taken for
// the new entry's.
#include <string>

#include "platform/linux/fat/dirent.h"
#include "platform/linux/fat/volume.h"

namespace fat {
namespace {

constexpr int kLongOrder = 0;            // 8-bit: place in the name, 40h on the last part
constexpr int kLongAttr = 11;            // 0Fh
constexpr int kLongChecksum = 13;        // 8-bit: checksum of the short name
constexpr uint8_t kLongLastPart = 0x40;  // set on the part that ends the name
constexpr uint8_t kLongOrderMask = 0x1F;
constexpr int kLongMaxParts = 20;  // 255 characters
// Where the 13 characters of a part lie, two bytes each.
constexpr int kLongCharOffsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};

// The checksum over the 11 bytes of the short name as stored.
uint8_t short_name_checksum(const uint8_t* name)
{
    uint8_t sum = 0;
    for (int i = 0; i < kNameBytes; i++)
        sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + name[i]);
    return sum;
}

void append_utf8(std::string* out, uint32_t cp)
{
    if (cp < 0x80) {
        *out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out += static_cast<char>(0xC0 | cp >> 6);
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out += static_cast<char>(0xE0 | cp >> 12);
        *out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | cp >> 18);
        *out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        *out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-16 to UTF-8; a surrogate without its pair becomes U+FFFD.
std::string utf8_of(const std::u16string& units)
{
    std::string out;
    for (size_t i = 0; i < units.size(); i++) {
        uint32_t u = units[i];
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            u = 0x10000 + ((u - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (u >= 0xD800 && u < 0xE000) {
            u = 0xFFFD;
        }
        append_utf8(&out, u);
    }
    return out;
}

// Whether a long name's characters (up to its NUL) may stand in a long
// name: none that the Linux vfat driver refuses in one (C0 controls and
// / \ : * ? " < > |), no DEL or C1 control either (a terminal may act on
// them), no FFFFh (the padding, which stands only after the NUL), and not
// "." or "..". A name that breaks this is no long name: a path built from
// it would climb out of its directory, split in two or carry bytes that
// a terminal or a pipe's reader would act on.
bool may_be_long_name(const std::u16string& name)
{
    if (name.empty() || name == u"." || name == u"..")
        return false;
    for (char16_t u : name) {
        switch (u) {
        case '/':
        case '\\':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
        case 0xFFFF:
            return false;
        default:
            if (u < 0x20 || (u >= 0x7F && u < 0xA0))
                return false;
        }
    }
    return true;
}

// Cuts the characters of a long name's parts at the name's end: its NUL,
// if the name does not fill its last part. What follows the NUL is
// padding, FFFFh (some writers pad with NULs); anything else after a NUL
// means the name has a NUL before its end, and the result is false.
bool cut_at_end(std::u16string* units)
{
    size_t end = units->find(u'\0');
    if (end == std::u16string::npos)
        return true;
    for (size_t i = end + 1; i < units->size(); i++)
        if ((*units)[i] != 0xFFFF && (*units)[i] != 0)
            return false;
    units->resize(end);
    return true;
}

}  // namespace

Status Volume::long_name(uint32_t dir, uint32_t index, std::string* out)
{
    out->clear();
    const uint8_t* raw = nullptr;
    Status s = read_slot(dir, index, &raw);
    if (!s.is_ok())
        return s;
    const uint8_t checksum = short_name_checksum(raw);

    std::u16string units;
    uint8_t expected = 1;
    for (uint32_t i = index; i-- > 0 && expected <= kLongMaxParts; expected++) {
        s = read_slot(dir, i, &raw);
        if (!s.is_ok())
            return s;
        if (raw[kLongAttr] != 0x0F || (raw[kLongOrder] & kLongOrderMask) != expected ||
            (raw[kLongOrder] & ~(kLongLastPart | kLongOrderMask)) != 0 ||
            raw[kLongChecksum] != checksum)
            return Status::ok();  // no long name, or one that is not this entry's
        for (int offset : kLongCharOffsets)
            units += static_cast<char16_t>(raw[offset] | raw[offset + 1] << 8);
        if (raw[kLongOrder] & kLongLastPart) {
            // A name that no long name may be leaves the entry with its
            // short name only.
            if (cut_at_end(&units) && may_be_long_name(units))
                *out = utf8_of(units);
            return Status::ok();
        }
    }
    return Status::ok();
}

}  // namespace fat
