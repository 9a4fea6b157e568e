// Attribute bytes: user.DOSATTRIB in Samba's text and binary forms, and the
// defaults where a file has none.
#include <gtest/gtest.h>

#include "../dos_services/tree_search.h"
#include "platform/linux/entry_rules/dos_attr.h"
#include "seams/dos_seams.h"

namespace {

// Samba's binary form: the hex string and its NUL, the version and the
// level at the next even offset, padding to 4, then the version's info.
std::string samba_binary(const std::string& hex, uint16_t version, uint32_t valid_flags,
                         uint32_t attrib)
{
    std::string v = hex;
    v.push_back('\0');
    // The version must start at an even offset. An empty hex string is its NUL and one padding
    // byte, so the version is at byte 2; "0x21" takes five bytes and one of padding, so it is at
    // byte 6.
    if (v.size() % 2) {
        v.push_back('\0');
    }
    // Both writers put the low byte first, whatever the byte order of the host.
    auto put16 = [&](uint16_t x) {
        v.push_back(static_cast<char>(x & 0xFF));
        v.push_back(static_cast<char>(x >> 8));
    };
    auto put32 = [&](uint32_t x) {
        put16(static_cast<uint16_t>(x & 0xFFFF));
        put16(static_cast<uint16_t>(x >> 16));
    };
    put16(version);
    put16(version);
    while (v.size() % 4) {
        v.push_back('\0');
    }
    // Version 1 carries no valid flags: the attribute follows the header at once, and
    // `valid_flags` is ignored.
    if (version == 1) {
        put32(attrib);
        put32(0);  // ea_size
        return v;
    }
    put32(valid_flags);
    put32(attrib);
    // The limits count from the start of the value, hex string included. With an empty one,
    // version 5 has 8 bytes of header, 4 of flags, 4 of attribute and 8 zero bytes, 24 in all.
    while (v.size() < (version == 5 ? 24u : 40u)) {
        v.push_back('\0');  // times and the rest of the info
    }
    return v;
}

// Two digits in lower case, as find_all writes them, so that expected and found entries compare as
// text.
std::string hex(int attrib)
{
    char buf[4];
    snprintf(buf, sizeof buf, "%02x", attrib);
    return buf;
}

struct AttribCase {
    const char* what;
    const char* name;
    const char* dos_name;  // as the search shows it
    bool is_dir;
    int mode;                // 0: as created
    const char* xattr_kind;  // null: none; "raw": the bytes of `xattr`
    std::string xattr;
    int expected;
};

TEST(Attributes, SourcesOfTheAttributeByte)
{
    // A stored value replaces the whole default except the directory bit: "0x2" gives 02 on a file
    // and 12 on a directory. The one-byte row has mode 0444 so that its default, 0x21, differs
    // from the byte 0x20 and a wrong reading shows.
    const AttribCase cases[] = {
        {"Plain file is archive", "PLAIN", "PLAIN", false, 0, nullptr, "", 0x20},
        {"Directory", "DIR", "DIR", true, 0, nullptr, "", 0x10},
        {"File nobody may write is read-only", "RO", "RO", false, 0444, nullptr, "", 0x21},
        {"Read-only for the owner only is not read-only", "OWNRO", "OWNRO", false, 0466, nullptr,
         "", 0x20},
        {"Dot file is hidden", ".dotfile", "DOTFIL~1", false, 0, nullptr, "", 0x22},
        {"Dot directory is hidden", ".dotdir", "DOTDIR~1", true, 0, nullptr, "", 0x12},
        {"Text form", "TEXT", "TEXT", false, 0, "raw", "0x21", 0x21},
        {"Text form without archive", "TEXTHID", "TEXTHID", false, 0, "raw", "0x2", 0x02},
        {"Text form with a NUL", "TEXTNUL", "TEXTNUL", false, 0, "raw", std::string("0x24\0", 5),
         0x24},
        {"Text form on a directory keeps the directory bit", "TEXTDIR", "TEXTDIR", true, 0, "raw",
         "0x2", 0x12},
        {"Directory bit of a file comes from its type", "NOTDIR", "NOTDIR", false, 0, "raw", "0x30",
         0x20},
        {"Stored attribute wins over the dot-file rule", ".shown", "SHOWN~1", false, 0, "raw",
         "0x20", 0x20},
        {"Binary v1", "BINV1", "BINV1", false, 0, "raw", samba_binary("0x3", 1, 0, 0x03), 0x03},
        {"Binary v2", "BINV2", "BINV2", false, 0, "raw", samba_binary("0x21", 2, 0, 0x21), 0x21},
        {"Binary v3", "BINV3", "BINV3", false, 0, "raw", samba_binary("0x23", 3, 1, 0x23), 0x23},
        {"Binary v4", "BINV4", "BINV4", false, 0, "raw", samba_binary("", 4, 1, 0x06), 0x06},
        {"Binary v5", "BINV5", "BINV5", false, 0, "raw", samba_binary("", 5, 1, 0x01), 0x01},
        {"Binary v5 without the valid flag falls back", "BINV5OFF", "BINV5OFF", false, 0444, "raw",
         samba_binary("", 5, 0, 0x06), 0x21},
        {"One byte (setfattr -v 0x20) is no attribute", "ONEBYTE", "ONEBYTE", false, 0444, "raw",
         std::string(1, '\x20'), 0x21},
        {"Garbage falls back", "GARBAGE", "GARBAGE", false, 0, "raw", "hello", 0x20},
    };
    TempTree tree;
    for (const AttribCase& c : cases) {
        c.is_dir ? tree.dir(c.name) : tree.file(c.name);
        // The attribute is stored before the chmod, because setting a user attribute needs write
        // permission and mode 0444 takes that from an ordinary user.
        if (c.xattr_kind) {
            tree.dosattrib(c.name, c.xattr);
        }
        if (c.mode) {
            tree.chmod(c.name, c.mode);
        }
    }
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
    for (const AttribCase& c : cases) {
        // 0x16 lets hidden (02), system (04) and directory (10) entries into the search; without
        // those bits rows such as 0x22 or 0x12 would not be found. Read-only and archive need no
        // bit.
        EXPECT_EQ(find_all(c.dos_name, 0x16, true),
                  std::vector<std::string>{std::string(c.dos_name) + " " + hex(c.expected)})
            << c.what;
    }
}

TEST(Attributes, TextFormParsesAsSambaWritesIt)
{
    uint32_t a = 0;
    const unsigned char text[] = {'0', 'x', '2', '0'};
    ASSERT_TRUE(dos::host::parse_dosattrib(text, sizeof text, &a));
    EXPECT_EQ(a, 0x20u);
    std::string v5 = samba_binary("", 5, 1, 0x27);
    ASSERT_EQ(v5.size(), 24u);
    EXPECT_EQ(v5[2], 5) << "version at byte 2";
    EXPECT_EQ(v5[12], 0x27) << "attribute at byte 12";
    // 0x27 differs from the 0x20 that the text form left in `a`, so a parse that stored nothing
    // would fail the check below.
    ASSERT_TRUE(dos::host::parse_dosattrib(reinterpret_cast<const unsigned char*>(v5.data()),
                                           v5.size(), &a));
    EXPECT_EQ(a, 0x27u);
    // Ten bytes keep the version and the level but end before the attribute at byte 12, so the
    // parse must refuse them.
    std::string truncated = v5.substr(0, 10);
    EXPECT_FALSE(dos::host::parse_dosattrib(
        reinterpret_cast<const unsigned char*>(truncated.data()), truncated.size(), &a));
}

TEST(Attributes, HiddenDotDirectoryIsNotEnteredByAPlainDirectorySearch)
{
    TempTree tree;
    tree.dir(".git");
    tree.dir("src");
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
    // 0x10 admits directories but no hidden ones; 0x12 adds the hidden bit and brings in .git,
    // which shows as GIT~1.
    EXPECT_EQ(find_all("*.*", 0x10), std::vector<std::string>{"SRC"});
    EXPECT_EQ(find_all("*.*", 0x12), (std::vector<std::string>{"GIT~1", "SRC"}));
}

}  // namespace
