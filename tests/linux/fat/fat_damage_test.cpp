// The FAT reader on images that are missing, truncated, unreadable or
// damaged: every fault becomes a DOS device error or a failed search,
// never a crash, a hang or a read out of bounds.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "image_fixture.h"
#include "platform/linux/fat/volume.h"

using namespace fat_test;

namespace {

using Kind = fat::Status::Kind;

struct Patch {
    uint64_t offset;
    std::vector<uint8_t> bytes;
};

// Makes the file as well as the volume (-C), kib blocks of 1024 bytes long. A failed ASSERT ends
// only this helper; the test goes on, already marked as failed.
void make_fat(const std::string& file, const std::string& options, const std::string& kib)
{
    ASSERT_EQ(run("mkfs.fat -C " + options + " " + sh_quote(file) + " " + kib + " 2>/dev/null"), 0);
}

void copy_in(const TempDir& tmp, const std::string& image, const std::string& dos_path,
             size_t bytes)
{
    // Every call rewrites the same host file, so it holds only the latest content; -o lets mcopy
    // replace a name without a prompt.
    std::string src = tmp.file("src");
    qortest::write_file(src, std::string(bytes, 'q'));
    ASSERT_EQ(run("mcopy -o -i " + sh_quote(image) + " " + sh_quote(src) + " " +
                  sh_quote("::" + dos_path)),
              0);
}

// The template of "*.*": every name.
const uint8_t* all_names()
{
    static uint8_t t[fat::kNameBytes];
    // The static runs name11 once, on the first call; if it refuses the pattern, callers get null.
    static bool made = name11("*.*", t);
    return made ? t : nullptr;
}

// The first cluster of a root entry.
uint32_t root_entry_cluster(fat::Volume& vol, const char* name)
{
    // EXPECT rather than ASSERT, which cannot leave a function that returns a value; a failed
    // lookup is recorded and the caller still gets e.cluster.
    uint8_t t[fat::kNameBytes];
    fat::Entry e;
    EXPECT_TRUE(name11(name, t));
    EXPECT_TRUE(vol.lookup(vol.root(), t, &e).is_ok()) << name;
    return e.cluster;
}

// Where entry `cluster` of the first FAT lies, and its value.
uint64_t fat_entry_offset(const fat::Geometry& g, uint32_t cluster)
{
    uint64_t fat = uint64_t{g.reserved_sectors} * g.bytes_per_sector;
    switch (g.type) {
    case fat::FatType::kFat12:
        // Two 12-bit entries share three bytes, so cluster 5 begins at byte 5 + 2 = 7, in the
        // middle of that byte.
        return fat + cluster + cluster / 2;
    case fat::FatType::kFat16:
        return fat + cluster * 2;
    case fat::FatType::kFat32:
        break;
    }
    return fat + cluster * 4;
}

uint32_t get_fat_entry(const std::string& file, const fat::Geometry& g, uint32_t cluster)
{
    // Four bytes cover the widest entry; the narrower types mask off what belongs to their
    // neighbours.
    std::vector<uint8_t> b = read_bytes(file, fat_entry_offset(g, cluster), 4);
    uint32_t v = b[0] | b[1] << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    switch (g.type) {
    case fat::FatType::kFat12:
        return (cluster & 1) ? (v >> 4) & 0xFFF : v & 0xFFF;
    case fat::FatType::kFat16:
        return v & 0xFFFF;
    case fat::FatType::kFat32:
        break;
    }
    return v & 0x0FFFFFFF;
}

// Patches the first FAT only; a second copy keeps the old value. The bytes are read first so that
// a FAT12 neighbour's half byte survives.
void set_fat_entry(const std::string& file, const fat::Geometry& g, uint32_t cluster,
                   uint32_t value)
{
    uint64_t at = fat_entry_offset(g, cluster);
    std::vector<uint8_t> b = read_bytes(file, at, 4);
    switch (g.type) {
    case fat::FatType::kFat12:
        if (cluster & 1) {
            // For 0x123 this puts 3 in the high half of b[0] and 0x12 in b[1]; the low half of
            // b[0] belongs to the entry before.
            b[0] = static_cast<uint8_t>((b[0] & 0x0F) | (value << 4 & 0xF0));
            b[1] = static_cast<uint8_t>(value >> 4);
        } else {
            // For 0x123 this gives b[0] = 0x23 and a low half of 1 in b[1]; the high half there
            // belongs to the next entry.
            b[0] = static_cast<uint8_t>(value);
            b[1] = static_cast<uint8_t>((b[1] & 0xF0) | (value >> 8 & 0x0F));
        }
        b.resize(2);
        break;
    case fat::FatType::kFat16:
        b = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
        break;
    case fat::FatType::kFat32:
        for (int i = 0; i < 4; i++)
            b[i] = static_cast<uint8_t>(value >> (8 * i));
        break;
    }
    patch(file, at, b);
}

TEST(FatDamage, MissingImageIsNotReady)
{
    TempDir tmp;
    fat::Volume vol;
    fat::Status s = vol.open(tmp.file("no-such.img").c_str(), 0);
    ASSERT_TRUE(s.is_device_error());
    EXPECT_EQ(s.code(), fat::kErrNotReady);
    fat::Search search;
    fat::Entry e;
    // A volume that failed to open must answer a search with the same error.
    EXPECT_EQ(vol.find_first(0, all_names(), 0, &search, &e).code(), fat::kErrNotReady);
}

// A directory opens read-only, but reading it fails in the host: the
// nearest thing to EIO that a test can make.
TEST(FatDamage, HostReadErrorIsReadFault)
{
    TempDir tmp;
    fat::Volume vol;
    fat::Status s = vol.open(tmp.path().c_str(), 0);
    ASSERT_TRUE(s.is_device_error());
    EXPECT_EQ(s.code(), fat::kErrReadFault);
}

// A volume mounted anew on what holds no volume keeps nothing of the
// image it had: no entry and no long name from the old one, no crash.
TEST(FatDamage, VolumeThatFailsToMountReadsNothingOld)
{
    TempDir tmp;
    std::string img = tmp.file("good.img");
    make_fat(img, "-F 16 -s 1", "8192");
    copy_in(tmp, img, "/A long name.txt", 10);
    std::string junk = tmp.file("junk.img");
    qortest::write_file(junk, std::string(64 * 1024, 'j'));

    fat::Volume vol;
    ASSERT_TRUE(vol.open(img.c_str(), 0).is_ok());
    fat::Search s;
    fat::Entry e;
    ASSERT_TRUE(vol.find_first(vol.root(), all_names(), 0x16, &s, &e).is_ok());
    std::string name;
    // The search leaves index one past the entry it found, so index - 1 is the slot whose long
    // name is wanted.
    ASSERT_TRUE(vol.long_name(vol.root(), s.index - 1u, &name).is_ok());
    ASSERT_EQ(name, "A long name.txt");

    for (const std::string& other : {junk, tmp.file("missing.img")}) {
        EXPECT_TRUE(vol.open(other.c_str(), 0).is_device_error()) << other;
        EXPECT_FALSE(vol.find_first(vol.root(), all_names(), 0x16, &s, &e).is_ok()) << other;
        // The status is left unchecked because only the string matters: name still holds the old
        // long name on the first pass, so the call itself must empty it.
        vol.long_name(vol.root(), s.index - 1u, &name);
        EXPECT_EQ(name, "") << other;
    }
}

TEST(FatDamage, ImageShorterThanBootSectorIsSectorNotFound)
{
    TempDir tmp;
    std::string img = tmp.file("tiny.img");
    // The temporary stream closes at the end of the statement, so the three bytes are in the file
    // before open reads it.
    std::ofstream(img) << "FAT";
    fat::Volume vol;
    fat::Status s = vol.open(img.c_str(), 0);
    ASSERT_TRUE(s.is_device_error());
    EXPECT_EQ(s.code(), fat::kErrSectorNotFound);
}

// Cut off where a subdirectory's cluster begins: the root still lists,
// the subdirectory is a sector not found in the data area.
TEST(FatDamage, TruncatedImageFailsPastItsEnd)
{
    TempDir tmp;
    std::string img = tmp.file("cut.img");
    make_fat(img, "-F 16 -s 1", "8192");
    copy_in(tmp, img, "/BIG.BIN", 200 * 1024);
    ASSERT_EQ(run("mmd -i " + sh_quote(img) + " ::/SUB"), 0);
    copy_in(tmp, img, "/SUB/X.TXT", 10);

    fat::Volume vol;
    ASSERT_TRUE(vol.open(img.c_str(), 0).is_ok());
    const fat::Geometry g = vol.geometry();
    uint32_t sub = root_entry_cluster(vol, "SUB");
    ASSERT_GE(sub, 2u);
    // Cluster 2 is the first of the data area: a SUB at cluster 402 would begin 400 sectors after
    // data_start. The directory is lost from its first byte on.
    uint64_t cut = (g.data_start + uint64_t{sub - 2} * g.sectors_per_cluster) * g.bytes_per_sector;
    ASSERT_EQ(run("truncate -s " + std::to_string(cut) + " " + sh_quote(img)), 0);

    fat::Volume cut_vol;
    ASSERT_TRUE(cut_vol.open(img.c_str(), 0).is_ok());
    fat::Search s;
    fat::Entry e;
    EXPECT_TRUE(cut_vol.find_first(cut_vol.root(), all_names(), 0x16, &s, &e).is_ok());
    fat::Status st = cut_vol.find_first(sub, all_names(), 0x16, &s, &e);
    ASSERT_TRUE(st.is_device_error());
    EXPECT_EQ(st.code(), fat::kErrSectorNotFound);
    EXPECT_EQ(st.area(), fat::Area::kData);
}

struct CutRow {
    const char* name;
    const char* mkfs_options;
    const char* kib;
    bool in_root;  // the entries in the root, else in SUB
};

// GoogleTest finds PrintTo through the argument's namespace and shows the row's name in a failure
// instead of its raw bytes.
void PrintTo(const CutRow& row, std::ostream* os)
{
    *os << row.name;
}

class FatCutDirectory : public ::testing::TestWithParam<CutRow> {};

// An image that ends within a directory's cluster (or its fixed root):
// every entry of the sectors that are there is found, and the search
// fails just at the first sector that is not.
TEST_P(FatCutDirectory, EntriesBeforeTheCutAreFound)
{
    const CutRow& row = GetParam();
    TempDir tmp;
    std::string img = tmp.file("cut.img");
    make_fat(img, row.mkfs_options, row.kib);
    std::string dir = row.in_root ? "" : "/SUB";
    if (!row.in_root) {
        ASSERT_EQ(run("mmd -i " + sh_quote(img) + " ::/SUB"), 0);
    }
    // Two sectors hold 32 entries, so 40 files reach past the cut in every row.
    for (int i = 0; i < 40; i++)
        copy_in(tmp, img, dir + "/F" + std::to_string(i), 1);

    fat::Volume vol;
    ASSERT_TRUE(vol.open(img.c_str(), 0).is_ok());
    const fat::Geometry g = vol.geometry();
    // Serves both root rows: the fixed FAT16 root and the sector where a FAT32 root starts.
    uint32_t first = g.root_dir_start;
    uint32_t searched = vol.root();
    if (!row.in_root) {
        searched = root_entry_cluster(vol, "SUB");
        first = g.data_start + (searched - 2) * g.sectors_per_cluster;
    }
    const uint32_t kept = 2;  // sectors of the directory left in the image
    // The cut must fall inside the cluster, not at its end: with -s 8, six of a directory
    // cluster's eight sectors are gone.
    ASSERT_GT(g.sectors_per_cluster, kept);
    uint64_t cut = uint64_t{first + kept} * g.bytes_per_sector;
    ASSERT_EQ(run("truncate -s " + std::to_string(cut) + " " + sh_quote(img)), 0);

    fat::Volume cut_vol;
    ASSERT_TRUE(cut_vol.open(img.c_str(), 0).is_ok());
    fat::Search s;
    fat::Entry e;
    uint32_t found = 0;
    fat::Status st = cut_vol.find_first(searched, all_names(), 0x16, &s, &e);
    // Any status but ok ends the count; the checks below then tell a missing sector from an
    // ordinary end of the directory.
    while (st.is_ok()) {
        found++;
        st = cut_vol.find_next(&s, &e);
    }
    ASSERT_TRUE(st.is_device_error());
    EXPECT_EQ(st.code(), fat::kErrSectorNotFound);
    // A FAT32 root lies among the data clusters on disk, yet its fault is expected under the
    // root's area.
    EXPECT_EQ(st.area(), row.in_root ? fat::Area::kRoot : fat::Area::kData);
    // 2 * 512 / 32 = 32 entries. In SUB the "." and ".." entries are among them, since attribute
    // 0x16 lets directories through.
    EXPECT_EQ(found, kept * g.bytes_per_sector / fat::kDirEntryBytes);
}

INSTANTIATE_TEST_SUITE_P(Rows, FatCutDirectory,
                         ::testing::ValuesIn(std::vector<CutRow>{
                             {"Fat16Subdirectory", "-F 16 -s 8", "16384", false},
                             {"Fat32Root", "-F 32 -s 8", "300000", true},
                             {"Fat16FixedRoot", "-F 16 -s 8", "16384", true},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

struct ChainRow {
    const char* name;
    const char* mkfs_options;
    const char* kib;
    // What the last link of a three-cluster directory is patched to:
    // kLoop for the directory's first cluster.
    uint32_t link;
};
// Stands for a cluster that is known only once the directory exists; no row patches this value
// itself, and it is wider than the 28 bits of a FAT32 link.
constexpr uint32_t kLoop = 0xFFFFFFFF;

void PrintTo(const ChainRow& row, std::ostream* os)
{
    *os << row.name;
}

class FatChain : public ::testing::TestWithParam<ChainRow> {};

// A damaged chain fails the search before any entry comes, so nothing is
// listed twice and nothing hangs.
TEST_P(FatChain, DamagedDirectoryChainFailsTheSearch)
{
    TempDir tmp;
    std::string img = tmp.file("chain.img");
    make_fat(img, GetParam().mkfs_options, GetParam().kib);
    ASSERT_EQ(run("mmd -i " + sh_quote(img) + " ::/MANY"), 0);
    // With "." and ".." that makes 42 entries, 16 to a one-sector cluster: 16 + 16 + 10, so three
    // clusters.
    for (int i = 0; i < 40; i++)
        copy_in(tmp, img, "/MANY/F" + std::to_string(i), 1);

    fat::Volume vol;
    ASSERT_TRUE(vol.open(img.c_str(), 0).is_ok());
    const fat::Geometry g = vol.geometry();
    uint32_t first = root_entry_cluster(vol, "MANY");
    uint32_t last = first;
    // Two hops lead from the first cluster to the third. The range checks after them catch a chain
    // of only two clusters, whose end mark lies above last_cluster().
    for (int hop = 0; hop < 2; hop++)
        last = get_fat_entry(img, g, last);
    ASSERT_GE(last, 2u);
    ASSERT_LE(last, g.last_cluster());
    uint32_t link = GetParam().link == kLoop ? first : GetParam().link;
    set_fat_entry(img, g, last, link);

    fat::Volume damaged;
    ASSERT_TRUE(damaged.open(img.c_str(), 0).is_ok());
    fat::Search s;
    fat::Entry e;
    EXPECT_EQ(damaged.find_first(first, all_names(), 0x16, &s, &e).kind(), Kind::kDamaged);
}

// The links past the last cluster stay below the values that end a chain (0xFFF8 and 0x0FFFFFF8),
// so they cannot pass for an end. The 34000 KiB are 68,000 sectors, which leaves more one-sector
// clusters than the 65,525 where FAT32 starts.
INSTANTIATE_TEST_SUITE_P(Rows, FatChain,
                         ::testing::ValuesIn(std::vector<ChainRow>{
                             {"Fat12LoopBackToStart", "-F 12 -s 1", "1440", kLoop},
                             {"Fat16LoopBackToStart", "-F 16 -s 1", "8192", kLoop},
                             {"Fat32LoopBackToStart", "-F 32 -s 1", "34000", kLoop},
                             {"Fat16LinkToFreeCluster", "-F 16 -s 1", "8192", 0},
                             {"Fat16LinkToReservedCluster1", "-F 16 -s 1", "8192", 1},
                             {"Fat16LinkPastLastCluster", "-F 16 -s 1", "8192", 0xFFF0},
                             {"Fat32LinkPastLastCluster", "-F 32 -s 1", "34000", 0x0FFFFFF0},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FatDamage, EntryWithClusterOutOfRangeIsNoDirectory)
{
    TempDir tmp;
    std::string img = tmp.file("entry.img");
    make_fat(img, "-F 16 -s 1", "8192");
    ASSERT_EQ(run("mmd -i " + sh_quote(img) + " ::/SUB ::/LOW"), 0);
    // Directory entries hold 11 raw name bytes, so three letters and eight spaces match the
    // entry's whole name field.
    int64_t sub = find_bytes(img, "SUB        ");
    int64_t low = find_bytes(img, "LOW        ");
    ASSERT_GE(sub, 0);
    ASSERT_GE(low, 0);
    patch(img, sub + 26, {0xF0, 0xFF});  // past the last cluster
    patch(img, low + 26, {0x01, 0x00});  // cluster 1 holds no data

    fat::Volume vol;
    ASSERT_TRUE(vol.open(img.c_str(), 0).is_ok());
    for (const char* name : {"SUB", "LOW"}) {
        uint8_t t[fat::kNameBytes];
        fat::Entry e;
        uint32_t dir = 0;
        ASSERT_TRUE(name11(name, t));
        ASSERT_TRUE(vol.lookup(vol.root(), t, &e).is_ok());
        // Both ways in must refuse the cluster: turning the entry into a directory, and searching
        // by its number directly.
        EXPECT_EQ(vol.directory_of(e, &dir).kind(), Kind::kDamaged) << name;
        fat::Search s;
        fat::Entry found;
        EXPECT_EQ(vol.find_first(e.cluster, all_names(), 0x16, &s, &found).kind(), Kind::kDamaged)
            << name;
    }
}

struct BootRow {
    const char* name;
    std::vector<Patch> patches;  // applied to a FAT16 boot sector
};

void PrintTo(const BootRow& row, std::ostream* os)
{
    *os << row.name;
}

class FatBootSector : public ::testing::TestWithParam<BootRow> {};

TEST_P(FatBootSector, InvalidBootSectorIsUnknownMedia)
{
    TempDir tmp;
    std::string img = tmp.file("boot.img");
    make_fat(img, "-F 16 -s 1", "8192");
    for (const Patch& p : GetParam().patches)
        patch(img, p.offset, p.bytes);
    fat::Volume vol;
    fat::Status s = vol.open(img.c_str(), 0);
    ASSERT_TRUE(s.is_device_error());
    EXPECT_EQ(s.code(), fat::kErrUnknownMedia);
    EXPECT_EQ(s.area(), fat::Area::kDos);
}

// The sector sizes are little-endian words: 0x0180 = 384, 0x2000 = 8192, 0x0100 = 256. The sector
// total has a 16-bit field at 19 and a 32-bit one at 32, so both are set, or the other could still
// supply a size. The total of 40 sectors is less than one FAT of this volume, and a FAT of one
// sector has 256 entries for some 16,000 clusters.
INSTANTIATE_TEST_SUITE_P(Rows, FatBootSector,
                         ::testing::ValuesIn(std::vector<BootRow>{
                             {"SectorSizeZero", {{11, {0, 0}}}},
                             {"SectorSizeNotPowerOfTwo", {{11, {0x80, 0x01}}}},
                             {"SectorSizeAbove4096", {{11, {0x00, 0x20}}}},
                             {"SectorSizeBelow512", {{11, {0x00, 0x01}}}},
                             {"ClusterSizeNotPowerOfTwo", {{13, {3}}}},
                             {"ClusterSizeZero", {{13, {0}}}},
                             {"NoReservedSectors", {{14, {0, 0}}}},
                             {"NoFats", {{16, {0}}}},
                             {"Fat16WithoutRootEntries", {{17, {0, 0}}}},
                             {"NoTotalSectors", {{19, {0, 0}}, {32, {0, 0, 0, 0}}}},
                             {"TotalSmallerThanItsFatsAndRoot",
                              {{19, {40, 0}}, {32, {0, 0, 0, 0}}}},
                             {"MediaByteUnknown", {{21, {0x12}}}},
                             {"FatTooSmallForItsClusters", {{22, {1, 0}}}},
                             {"AllZero", {{0, std::vector<uint8_t>(512, 0)}}},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

struct PartRow {
    const char* name;
    std::vector<Patch> table;  // partition entries and extended boot records
    // 0 takes the first FAT partition found, 1 to 4 a slot of the table, 5 and up a logical
    // partition.
    unsigned partition;
    bool mounts;
};

void PrintTo(const PartRow& row, std::ostream* os)
{
    *os << row.name;
}

// A 16-byte partition entry of type `type` at `start` (relative), `sectors` long.
Patch part_entry(uint64_t table_sector, int slot, uint8_t type, uint32_t start, uint32_t sectors)
{
    std::vector<uint8_t> e(16, 0);
    e[4] = type;
    for (int b = 0; b < 4; b++) {
        e[8 + b] = static_cast<uint8_t>(start >> (8 * b));
        e[12 + b] = static_cast<uint8_t>(sectors >> (8 * b));
    }
    // The table starts at byte 0x1BE of its sector: slot 1 of sector 0 goes to 446 + 16 = 462.
    return Patch{table_sector * 512 + 0x1BE + 16 * slot, e};
}
// Without these two bytes a sector must not count as a table, which the NoTableSignature row
// checks.
Patch signature(uint64_t sector)
{
    return Patch{sector * 512 + 510, {0x55, 0xAA}};
}

class FatPartition : public ::testing::TestWithParam<PartRow> {};

// The FAT12 volume lies at sector 4096 of an image whose table varies.
TEST_P(FatPartition, FindsTheVolumeOrReportsUnknownMedia)
{
    TempDir tmp;
    std::string img = tmp.file("part.img");
    ASSERT_EQ(run("truncate -s 4M " + sh_quote(img)), 0);
    // The offset is in sectors: the volume takes 2048 of the file's 8192, from 4096 to 6143.
    // Sector 0 stays empty for the table.
    ASSERT_EQ(run("mkfs.fat -F 12 --offset=4096 " + sh_quote(img) + " 1024 2>/dev/null"), 0);
    for (const Patch& p : GetParam().table)
        patch(img, p.offset, p.bytes);
    fat::Volume vol;
    fat::Status s = vol.open(img.c_str(), GetParam().partition);
    if (GetParam().mounts) {
        ASSERT_TRUE(s.is_ok());
        EXPECT_EQ(vol.geometry().type, fat::FatType::kFat12);
        fat::Search search;
        fat::Entry e;
        EXPECT_EQ(vol.find_first(vol.root(), all_names(), 0x16, &search, &e).kind(),
                  Kind::kNotFound);  // empty, but readable
    } else {
        ASSERT_TRUE(s.is_device_error());
        EXPECT_EQ(s.code(), fat::kErrUnknownMedia);
    }
}

const std::vector<Patch> kLinuxThenFat = {part_entry(0, 0, 0x83, 1, 2047),
                                          part_entry(0, 1, 0x01, 4096, 2048), signature(0)};
// The start in an extended boot record counts from that record: 2048 + 2048 = 4096, the volume's
// sector.
const std::vector<Patch> kLogical = {part_entry(0, 0, 0x83, 1, 2047),
                                     part_entry(0, 1, 0x05, 2048, 6144), signature(0),
                                     part_entry(2048, 0, 0x01, 2048, 2048), signature(2048)};
// Two extended boot records linking to each other, with no partition.
const std::vector<Patch> kEbrLoop = {part_entry(0, 0, 0x05, 100, 6000), signature(0),
                                     part_entry(100, 1, 0x05, 200, 10), signature(100),
                                     part_entry(300, 1, 0x05, 200, 10), signature(300)};

// The links in kEbrLoop count from the extended partition at 100, so 200 means sector 300 in both
// records: the walk goes from 100 to 300 and then to 300 again, and has to give up by itself. The
// kLogical row with partition 0 shows that the search also looks inside the extended partition
// when no primary slot is FAT.
INSTANTIATE_TEST_SUITE_P(
    Rows, FatPartition,
    ::testing::ValuesIn(std::vector<PartRow>{
        {"FirstFatPartitionSkipsOthers", kLinuxThenFat, 0, true},
        {"ChosenPrimaryPartition", kLinuxThenFat, 2, true},
        {"ChosenPartitionNotFat", kLinuxThenFat, 1, false},
        {"ChosenSlotEmpty", kLinuxThenFat, 4, false},
        {"LogicalPartitionChosen", kLogical, 5, true},
        {"LogicalPartitionFoundFirst", kLogical, 0, true},
        {"NoSuchLogicalPartition", kLogical, 6, false},
        {"NoFatPartition", {part_entry(0, 0, 0x83, 1, 8000), signature(0)}, 0, false},
        {"NoTableSignature", {part_entry(0, 1, 0x01, 4096, 2048)}, 0, false},
        {"ExtendedChainLoops", kEbrLoop, 0, false},
    }),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
