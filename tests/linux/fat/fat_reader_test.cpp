// The FAT reader on images made by mkfs.fat and filled by mtools: what it
// lists against what mtools lists, and how it meets damaged images.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "image_fixture.h"
#include "platform/linux/fat/volume.h"

using namespace fat_test;

namespace {

constexpr uint8_t kAllKinds = fat::kAttrHidden | fat::kAttrSystem | fat::kAttrDirectory;
// Every directory of the volume with its entries in search order, hidden
// and system ones included, walked through the directory entries.
void list_tree(fat::Volume& vol, uint32_t dir, const std::string& path, Listing* out)
{
    uint8_t all[fat::kNameBytes];
    ASSERT_TRUE(name11("*.*", all));
    fat::Search s;
    fat::Entry e;
    std::vector<Listed>& here = (*out)[path];
    std::vector<std::pair<std::string, uint32_t>> subdirs;
    for (fat::Status st = vol.find_first(dir, all, kAllKinds, &s, &e); st.is_ok();
         st = vol.find_next(&s, &e)) {
        bool is_dir = e.attr & fat::kAttrDirectory;
        here.push_back(Listed{e.name, is_dir, is_dir ? 0 : e.size, e.attr});
        if (is_dir && e.name[0] != '.') {
            uint32_t sub = 0;
            ASSERT_TRUE(vol.directory_of(e, &sub).is_ok()) << e.name;
            subdirs.emplace_back(e.name, sub);
        }
    }
    for (auto& [name, sub] : subdirs)
        list_tree(vol, sub, (path == "::/" ? "::/" : path + "/") + name, out);
}

class FatTree : public ::testing::TestWithParam<TypeRow> {};

// Names, kinds, sizes and on-disk order of every directory equal mdir's;
// the attribute bytes equal mattrib's; deleted and long-name entries and
// the label are passed over; "." and ".." come as the medium has them.
TEST_P(FatTree, ListsWhatMtoolsLists)
{
    TempDir tmp;
    Image img = make_image(tmp, GetParam());
    fill_tree(tmp, img);

    fat::Volume vol;
    ASSERT_TRUE(vol.open(img.file.c_str(), img.partition).is_ok());
    EXPECT_EQ(vol.geometry().type, GetParam().type);

    Listing ours;
    list_tree(vol, vol.root(), "::/", &ours);
    Listing theirs = mdir_tree(img.mtools);
    EXPECT_EQ(ours, theirs);
    EXPECT_EQ(ours["::/MANY"].size(), 42u);

    expect_attributes_as_mattrib(ours, img.mtools);

    if (GetParam().type == fat::FatType::kFat12 && !GetParam().partitioned) {
        // Entry 341 of a FAT12 FAT spans bytes 511 and 512: the big
        // directory's chain starts there, so listing it read across.
        uint8_t name[fat::kNameBytes];
        fat::Entry e;
        ASSERT_TRUE(name11("MANY", name));
        ASSERT_TRUE(vol.lookup(vol.root(), name, &e).is_ok());
        EXPECT_EQ(e.cluster, 341u);
    }
}

// The write date and time come straight from the entry.
TEST_P(FatTree, EntryCarriesWriteDateAndTime)
{
    TempDir tmp;
    Image img = make_image(tmp, GetParam());
    mtools(img, "mmd ::/PCBACKUP");
    put(tmp, img, "/PCBACKUP/PCBACKUP.LOG", "catalog", "1993-08-15 14:30:42");

    fat::Volume vol;
    ASSERT_TRUE(vol.open(img.file.c_str(), img.partition).is_ok());
    uint8_t name[fat::kNameBytes];
    fat::Entry dir;
    fat::Entry e;
    uint32_t cluster = 0;
    ASSERT_TRUE(name11("pcbackup", name));
    ASSERT_TRUE(vol.lookup(vol.root(), name, &dir).is_ok());
    ASSERT_TRUE(vol.directory_of(dir, &cluster).is_ok());
    ASSERT_TRUE(name11("*.LOG", name));
    fat::Search s;
    ASSERT_TRUE(vol.find_first(cluster, name, 0, &s, &e).is_ok());
    EXPECT_STREQ(e.name, "PCBACKUP.LOG");
    EXPECT_EQ(e.date, dos_date(1993, 8, 15));
    EXPECT_EQ(e.time, dos_time(14, 30, 42));
    EXPECT_EQ(e.size, 7u);
}

INSTANTIATE_TEST_SUITE_P(Types, FatTree, ::testing::ValuesIn(kTypeRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct TemplateRow {
    const char* name;
    const char* pattern;
    const char* expected;  // the 11 template bytes
};

void PrintTo(const TemplateRow& row, std::ostream* os)
{
    *os << row.name;
}

class FatTemplate : public ::testing::TestWithParam<TemplateRow> {};

TEST_P(FatTemplate, PadsAndExpandsAsDos)
{
    uint8_t t[fat::kNameBytes];
    ASSERT_TRUE(name11(GetParam().pattern, t));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(t), fat::kNameBytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, FatTemplate,
                         ::testing::ValuesIn(std::vector<TemplateRow>{
                             {"StarDotStarIsElevenQuestionMarks", "*.*", "???????????"},
                             {"BareStarMatchesOnlyNamesWithoutExtension", "*", "????????   "},
                             {"StarFillsOnlyItsOwnField", "AB*.T*", "AB??????T??"},
                             {"LowerCaseIsUpperCased", "pcbackup.log", "PCBACKUPLOG"},
                             {"ShortNameIsSpacePadded", "A.B", "A       B  "},
                             {"OverlongPartsAreCut", "LONGFILENAME.TEXT", "LONGFILETEX"},
                             {"QuestionMarkStaysInPlace", "F?LE.?", "F?LE    ?  "},
                             {"DotIsItsOwnName", ".", ".          "},
                             {"DotDotIsItsOwnName", "..", "..         "},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FatTemplate, QuestionMarkMatchesPadding)
{
    uint8_t t[fat::kNameBytes];
    ASSERT_TRUE(name11("F?LE?.??", t));
    EXPECT_TRUE(dos::name11_matches(reinterpret_cast<const char*>(t), "FILE       "));
    EXPECT_TRUE(dos::name11_matches(reinterpret_cast<const char*>(t), "FOLE1   TX "));
    EXPECT_FALSE(dos::name11_matches(reinterpret_cast<const char*>(t), "FILES   TXT"));
    EXPECT_FALSE(name11("", t));
}

struct AttrRow {
    const char* name;
    uint8_t search;
    uint8_t found;
    bool matches;
};

void PrintTo(const AttrRow& row, std::ostream* os)
{
    *os << row.name;
}

class FatAttr : public ::testing::TestWithParam<AttrRow> {};

TEST_P(FatAttr, FollowsDosSearchRule)
{
    EXPECT_EQ(dos::search_attr_matches(GetParam().search, GetParam().found), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(Rows, FatAttr,
                         ::testing::ValuesIn(std::vector<AttrRow>{
                             {"NormalFileAlwaysMatches", 0x00, 0x00, true},
                             {"ReadOnlyAndArchiveNeverRestrict", 0x00, 0x21, true},
                             {"HiddenNeedsHiddenBit", 0x00, 0x02, false},
                             {"HiddenWithHiddenBit", 0x02, 0x22, true},
                             {"SystemNeedsSystemBit", 0x10, 0x04, false},
                             {"DirectoryNeedsDirectoryBit", 0x00, 0x10, false},
                             {"DirectoryWithDirectoryBit", 0x10, 0x10, true},
                             {"HiddenDirectoryNeedsBothBits", 0x10, 0x12, false},
                             {"LabelNotReturnedUnlessAsked", 0x16, 0x08, false},
                             {"LabelWhenAsked", 0x08, 0x28, true},
                             {"LabelOnlySearchSkipsFiles", 0x08, 0x20, false},
                             {"LabelWithOtherBitsAlsoGivesFiles", 0x18, 0x10, true},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Clusters larger than the reader's read of a directory (16 KiB), a
// directory of three such reads over two clusters, and a fixed root of 7
// sectors that is full: every entry as mdir lists it, nothing past the
// root's last entry, and a long name read before anything else of its
// directory.
TEST(FatVolume, LargeClustersAndAFullFixedRootListAsMdir)
{
    TempDir tmp;
    std::string img = tmp.file("large.img");
    ASSERT_EQ(run("mkfs.fat -C -a -F 16 -s 64 -r 112 " + sh_quote(img) + " 140000 2>/dev/null"), 0);
    std::string sub = tmp.file("sub");
    std::string top = tmp.file("top");
    ASSERT_EQ(run("mkdir " + sh_quote(sub) + " " + sh_quote(top) + " && cd " + sh_quote(sub) +
                  " && for i in $(seq 1000 2199); do echo $i > F$i; done && cd " + sh_quote(top) +
                  " && for i in $(seq 100 210); do echo $i > T$i; done"),
              0);
    Image image{img, img, 0};
    mtools(image, "mmd ::/SUB");
    ASSERT_EQ(run("mcopy -i " + sh_quote(img) + " " + sh_quote(sub) + "/* ::/SUB"), 0);
    ASSERT_EQ(run("mcopy -i " + sh_quote(img) + " " + sh_quote(top) + "/* ::/"), 0);
    put(tmp, image, "/SUB/Last long name.txt", "last");

    fat::Volume vol;
    ASSERT_TRUE(vol.open(img.c_str(), 0).is_ok());
    ASSERT_EQ(vol.geometry().type, fat::FatType::kFat16);
    ASSERT_EQ(vol.geometry().root_dir_sectors, 7u);
    Listing ours;
    list_tree(vol, vol.root(), "::/", &ours);
    EXPECT_EQ(ours, mdir_tree(img));
    EXPECT_EQ(ours["::/"].size(), 112u);
    EXPECT_EQ(ours["::/SUB"].size(), 1203u);

    uint8_t name[fat::kNameBytes];
    fat::Entry e;
    fat::Search s;
    uint32_t dir = 0;
    ASSERT_TRUE(name11("SUB", name));
    ASSERT_TRUE(vol.lookup(vol.root(), name, &e).is_ok());
    ASSERT_TRUE(vol.directory_of(e, &dir).is_ok());
    ASSERT_TRUE(name11("LASTLO~1.TXT", name));
    ASSERT_TRUE(vol.find_first(dir, name, 0, &s, &e).is_ok());
    fat::Volume fresh;
    ASSERT_TRUE(fresh.open(img.c_str(), 0).is_ok());
    std::string long_name;
    ASSERT_TRUE(fresh.long_name(dir, s.index - 1u, &long_name).is_ok());
    EXPECT_EQ(long_name, "Last long name.txt");

    // A root of 100 entries in the same 7 sectors ends at its 100th.
    patch(img, 17, {100, 0});
    fat::Volume shorter;
    ASSERT_TRUE(shorter.open(img.c_str(), 0).is_ok());
    uint8_t all[fat::kNameBytes];
    ASSERT_TRUE(name11("*.*", all));
    size_t found = 0;
    for (fat::Status st = shorter.find_first(shorter.root(), all, kAllKinds, &s, &e); st.is_ok();
         st = shorter.find_next(&s, &e))
        found++;
    EXPECT_EQ(found, 100u);
}

// The label is an entry like any other on the medium, but a search sees
// it only when it asks for 08h, and then sees nothing else.
TEST(FatVolume, LabelOnlyWhenAsked)
{
    TempDir tmp;
    std::string img = tmp.file("label.img");
    ASSERT_EQ(run("mkfs.fat -C -F 12 -n QORDISK " + sh_quote(img) + " 1440 2>/dev/null"), 0);
    Image image{img, img, 0};
    put(tmp, image, "/A.TXT", "a");

    fat::Volume vol;
    ASSERT_TRUE(vol.open(img.c_str(), 0).is_ok());
    uint8_t all[fat::kNameBytes];
    ASSERT_TRUE(name11("*.*", all));
    fat::Search s;
    fat::Entry e;
    ASSERT_TRUE(vol.find_first(vol.root(), all, fat::kAttrVolume, &s, &e).is_ok());
    EXPECT_STREQ(e.name, "QORDISK");
    EXPECT_EQ(e.attr & fat::kAttrVolume, fat::kAttrVolume);
    EXPECT_EQ(vol.find_next(&s, &e).kind(), fat::Status::Kind::kNotFound);

    ASSERT_TRUE(vol.find_first(vol.root(), all, kAllKinds, &s, &e).is_ok());
    EXPECT_STREQ(e.name, "A.TXT");
    EXPECT_EQ(vol.find_next(&s, &e).kind(), fat::Status::Kind::kNotFound);
    // The end stays the end.
    EXPECT_EQ(vol.find_next(&s, &e).kind(), fat::Status::Kind::kNotFound);
}

// A name whose first byte really is E5h is stored with 05h instead; DOS
// gives it back with E5h, and matches it as E5h.
TEST(FatVolume, LeadByte05StandsForE5)
{
    TempDir tmp;
    std::string img = tmp.file("kanji.img");
    ASSERT_EQ(run("mkfs.fat -C -F 12 " + sh_quote(img) + " 1440 2>/dev/null"), 0);
    Image image{img, img, 0};
    put(tmp, image, "/XANJI.TXT", "k");
    int64_t at = find_bytes(img, "XANJI   TXT");
    ASSERT_GE(at, 0);
    patch(img, static_cast<uint64_t>(at), {0x05});

    fat::Volume vol;
    ASSERT_TRUE(vol.open(img.c_str(), 0).is_ok());
    uint8_t t[fat::kNameBytes];
    ASSERT_TRUE(
        name11("\xE5"
               "ANJI.TXT",
               t));
    fat::Search s;
    fat::Entry e;
    ASSERT_TRUE(vol.find_first(vol.root(), t, 0, &s, &e).is_ok());
    EXPECT_STREQ(e.name,
                 "\xE5"
                 "ANJI.TXT");
}

// Searches kept only in their 21 bytes go on where they were, whatever
// other searches ran in between, on the same directory or another.
TEST(FatVolume, SearchesInterleaveThroughTheirPackedState)
{
    TempDir tmp;
    std::string img = tmp.file("interleave.img");
    ASSERT_EQ(run("mkfs.fat -C -F 32 -s 1 " + sh_quote(img) + " 34000 2>/dev/null"), 0);
    Image image{img, img, 0};
    mtools(image, "mmd ::/D1 ::/D2");
    for (int i = 0; i < 30; i++) {
        put(tmp, image, "/D1/ONE" + std::to_string(i), "1");
        put(tmp, image, "/D2/TWO" + std::to_string(i), "2");
    }

    fat::Volume vol;
    ASSERT_TRUE(vol.open(img.c_str(), 0).is_ok());
    uint8_t all[fat::kNameBytes];
    ASSERT_TRUE(name11("*", all));
    uint32_t dirs[2];
    for (int d = 0; d < 2; d++) {
        uint8_t t[fat::kNameBytes];
        fat::Entry e;
        ASSERT_TRUE(name11(d == 0 ? "D1" : "D2", t));
        ASSERT_TRUE(vol.lookup(vol.root(), t, &e).is_ok());
        ASSERT_TRUE(vol.directory_of(e, &dirs[d]).is_ok());
    }

    // Three searches: D1, D2, and D1 a second time.
    char reserved[3][fat::kSearchStateBytes];
    std::vector<std::string> seen[3];
    for (int k = 0; k < 3; k++) {
        reserved[k][0] = static_cast<char>('X' + k);  // the caller's drive byte
        fat::Search s;
        fat::Entry e;
        ASSERT_TRUE(vol.find_first(dirs[k == 1], all, 0, &s, &e).is_ok());
        seen[k].push_back(e.name);
        fat::pack_search(s, reserved[k]);
    }
    for (bool more = true; more;) {
        more = false;
        for (int k = 0; k < 3; k++) {
            fat::Search s;
            fat::Entry e;
            fat::unpack_search(reserved[k], &s);
            if (vol.find_next(&s, &e).is_ok()) {
                seen[k].push_back(e.name);
                more = true;
            }
            fat::pack_search(s, reserved[k]);
        }
    }
    ASSERT_EQ(seen[0].size(), 30u);
    ASSERT_EQ(seen[1].size(), 30u);
    EXPECT_EQ(seen[0], seen[2]);
    for (int i = 0; i < 30; i++) {
        EXPECT_EQ(seen[0][i], "ONE" + std::to_string(i));
        EXPECT_EQ(seen[1][i], "TWO" + std::to_string(i));
    }
    for (int k = 0; k < 3; k++)
        EXPECT_EQ(reserved[k][0], static_cast<char>('X' + k));
}

}  // namespace
