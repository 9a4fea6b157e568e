/*
 * Builds disk images with mkfs.fat, fills them with mtools and reads them back as listings that a
 * FAT reader can be compared with. make_image comes first; fill_tree or fill_damaged_tree then
 * copies files in through put and mtools, and mdir_tree parses what mdir prints. States that the
 * tools would not make are written as raw bytes by patch, on entries located by their 11-byte
 * name. Void helpers report failure through ASSERT, which leaves that helper alone and lets its
 * caller go on, while helpers that parse or patch throw.
 */
#include "image_fixture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "platform/linux/fat/dirent.h"

namespace fat_test {

int run(const std::string& command, std::string* out)
{
    // Exported rather than prefixed, so that each program of a compound command sees both. TZ=UTC
    // makes touch and mcopy agree on the times they set and store.
    std::string full = "MTOOLS_SKIP_CHECK=1 TZ=UTC; export MTOOLS_SKIP_CHECK TZ; " + command;
    if (!out)
        full += " >/dev/null";
    FILE* p = popen(full.c_str(), "r");
    if (!p)
        return -1;
    char buf[4096];
    size_t n;
    // Reads to end of file even when the output is dropped, so the command can finish before
    // pclose waits for it.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        if (out)
            out->append(buf, n);
    int status = pclose(p);
    // A shell ended by a signal has no exit status and gives -1, as a failed popen does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void patch(const std::string& file, uint64_t offset, const std::vector<uint8_t>& bytes)
{
    // Neither created nor truncated: the file must exist, and the bytes around the patch stay as
    // they were.
    int fd = ::open(file.c_str(), O_WRONLY);
    if (fd < 0)
        throw std::runtime_error("cannot open " + file);
    ssize_t n = pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    ::close(fd);
    if (n != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("cannot patch " + file);
}

std::vector<uint8_t> read_bytes(const std::string& file, uint64_t offset, size_t count)
{
    std::vector<uint8_t> bytes(count);
    int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0)
        throw std::runtime_error("cannot open " + file);
    ssize_t n = pread(fd, bytes.data(), count, static_cast<off_t>(offset));
    ::close(fd);
    // A range running past the end of the file gives fewer bytes than asked, and a failed read
    // gives none.
    bytes.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return bytes;
}

// Searches the whole file, file contents included and at any alignment, so a needle must not occur
// earlier in the image than the entry meant.
int64_t find_bytes(const std::string& file, const std::string& needle)
{
    std::vector<uint8_t> all = read_bytes(file, 0, std::filesystem::file_size(file));
    auto it = std::search(all.begin(), all.end(), needle.begin(), needle.end());
    return it == all.end() ? -1 : it - all.begin();
}

// Turns mdir's "NAME     EXT" columns into "NAME.EXT".
static std::string dos_name(const std::string& line)
{
    auto trim = [](std::string s) {
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    };
    // The name fills columns 0 to 7, column 8 is blank and the extension fills 9 to 11: "F
    // TXT" gives "F.TXT", and a blank extension gives no dot.
    std::string base = trim(line.substr(0, 8));
    std::string ext = trim(line.substr(9, 3));
    return ext.empty() ? base : base + "." + ext;
}

// A heading sets the directory for the entry lines that follow it, so the lines must be taken in
// order.
std::vector<MdirEntry> mdir_listing(const std::string& image)
{
    std::string out;
    if (run("mdir -/ -a -i " + sh_quote(image) + " ::", &out) != 0)
        throw std::runtime_error("mdir failed on " + image);
    std::vector<MdirEntry> entries;
    std::string dir;
    size_t pos = 0;
    while (pos < out.size()) {
        size_t eol = out.find('\n', pos);
        if (eol == std::string::npos)
            eol = out.size();
        std::string line = out.substr(pos, eol - pos);
        pos = eol + 1;
        if (line.rfind("Directory for ", 0) == 0) {
            dir = line.substr(14);
            // The root "::/" is three characters long and keeps its slash; a longer path loses a
            // trailing one, so "::/SUB/" becomes "::/SUB".
            if (dir.size() > 3 && dir.back() == '/')
                dir.pop_back();
            continue;
        }
        // Entry lines have the name in columns 1-12 and either "<DIR>" or
        // the size after them; everything else is a heading or a total.
        if (line.size() < 24 || line[0] == ' ' || line[8] != ' ')
            continue;
        MdirEntry e{dir, dos_name(line), false, 0};
        // After the name comes the size: strtoul skips the blanks before it and stops at the first
        // non-digit, so the date is not read.
        std::string rest = line.substr(12);
        if (rest.find("<DIR>") != std::string::npos)
            e.is_dir = true;
        else
            e.size = static_cast<uint32_t>(strtoul(rest.c_str(), nullptr, 10));
        entries.push_back(e);
    }
    return entries;
}

std::string mattrib_letters(const std::string& image, const std::string& dos_path)
{
    std::string out;
    if (run("mattrib -X -i " + sh_quote(image) + " " + sh_quote(dos_path), &out) != 0)
        throw std::runtime_error("mattrib failed on " + dos_path);
    // mattrib -X writes the letters, then (for files) a blank and the path.
    std::string letters;
    // Stops at the first character that is not a capital, so the path is left out and a file
    // without attributes gives an empty string.
    for (size_t i = out.find_first_not_of("\n"); i < out.size() && out[i] >= 'A' && out[i] <= 'Z';
         i++)
        letters += out[i];
    // Alphabetical, the order in which letters() builds its string, so the two compare directly.
    std::sort(letters.begin(), letters.end());
    return letters;
}

constexpr uint32_t kSectorBytes = 512;

// Copies a host file into the image, keeping its modification time.
void put(const TempDir& tmp, const Image& img, const std::string& dos_path,
         const std::string& content, const char* mtime)
{
    // Each call reuses the same host file. The time is set after the write, which would change it,
    // and before mcopy -m carries it into the image.
    std::string src = tmp.file("src");
    qortest::write_file(src, content);
    ASSERT_EQ(run("touch -d " + sh_quote(mtime) + " " + sh_quote(src)), 0);
    ASSERT_EQ(run("mcopy -m -o -i " + sh_quote(img.mtools) + " " + sh_quote(src) + " " +
                  sh_quote("::" + dos_path)),
              0);
}

// Puts "-i IMAGE" after the first word: "mmd ::/EMPTY" runs as "mmd -i IMAGE ::/EMPTY". The
// command needs at least one argument, since the split is at the first space.
void mtools(const Image& img, const std::string& command_and_args)
{
    ASSERT_EQ(run(command_and_args.substr(0, command_and_args.find(' ')) + " -i " +
                  sh_quote(img.mtools) + command_and_args.substr(command_and_args.find(' '))),
              0)
        << command_and_args;
}

void fill_tree(const TempDir& tmp, const Image& img)
{
    // With one-sector clusters this takes clusters 2 to 340, so MANY, made next, starts at 341.
    // Its FAT12 entry begins at byte 341 * 3 / 2 = 511 and runs into the next sector.
    put(tmp, img, "/BIG.BIN", std::string(339 * 512, 'x'));
    mtools(img, "mmd ::/MANY ::/SUB ::/SUB/DEEP ::/EMPTY ::/HIDDIR ::/ARCDIR");
    // With "." and ".." this makes 42 entries of 32 bytes, 1344 bytes, or three clusters of 512.
    for (int i = 0; i < 40; i++)
        put(tmp, img, "/MANY/FILE" + std::to_string(i) + ".DAT", std::to_string(i));
    put(tmp, img, "/F.TXT", "plain");
    put(tmp, img, "/Long File Name.txt", "long");
    put(tmp, img, "/GONE.TXT", "deleted");
    put(tmp, img, "/DATED.TXT", "dated", "1993-08-15 14:30:42");
    put(tmp, img, "/SUB/G.DAT", "hidden");
    put(tmp, img, "/SUB/DEEP/H", "system");
    put(tmp, img, "/SUB/DEEP/README", "readonly");
    put(tmp, img, "/HIDDIR/IN.TXT", "in a hidden directory");
    put(tmp, img, "/ARCDIR/IN.TXT", "in an archived directory");
    // Deleted after the last copy, so that no new file takes over the freed entry.
    mtools(img, "mdel ::/GONE.TXT");
    mtools(img, "mattrib -a ::/F.TXT");
    mtools(img, "mattrib +h ::/SUB/G.DAT ::/HIDDIR");
    mtools(img, "mattrib +s +r ::/SUB/DEEP/H");
    mtools(img, "mattrib +r -a ::/SUB/DEEP/README");
    mtools(img, "mattrib +a ::/ARCDIR");
}

// Only the name, attribute and first cluster change; the size and dates stay the placeholder's.
// The raw name may have at most 11 bytes and is stored as given, dots included.
void rewrite_entry(const std::string& file, const std::string& placeholder,
                   const std::string& raw_name, uint8_t attr, uint32_t cluster)
{
    int64_t at = find_bytes(file, placeholder);
    ASSERT_GE(at, 0) << placeholder;
    std::vector<uint8_t> name(11, ' ');
    std::copy(raw_name.begin(), raw_name.end(), name.begin());
    patch(file, static_cast<uint64_t>(at), name);
    patch(file, static_cast<uint64_t>(at) + 11, {attr});
    // The cluster is split in two little-endian halves, the high one at 20 and the low one at 26:
    // 0x00012345 is stored as 01 00 and 45 23.
    patch(file, static_cast<uint64_t>(at) + 20,
          {static_cast<uint8_t>(cluster >> 16), static_cast<uint8_t>(cluster >> 24)});
    patch(file, static_cast<uint64_t>(at) + 26,
          {static_cast<uint8_t>(cluster), static_cast<uint8_t>(cluster >> 8)});
}

uint32_t entry_cluster(const std::string& file, const std::string& name11)
{
    int64_t at = find_bytes(file, name11);
    if (at < 0)
        throw std::runtime_error("no entry " + name11);
    std::vector<uint8_t> high = read_bytes(file, static_cast<uint64_t>(at) + 20, 2);
    std::vector<uint8_t> low = read_bytes(file, static_cast<uint64_t>(at) + 26, 2);
    return static_cast<uint32_t>(low[0] | low[1] << 8 | high[0] << 16 | high[1] << 24);
}

// Name i replaces placeholder Pi. The padded search name is "P", one digit and nine blanks, 11
// bytes, so the list can hold at most ten names.
const std::vector<std::string> kPathLikeNames = {"A:", "A:.", "\\", "C:", "A:.\\.", "X\x01", "*"};

void fill_damaged_tree(const TempDir& tmp, const Image& img)
{
    mtools(img, "mmd ::/DIRA ::/DIRA/DIRB");
    put(tmp, img, "/ROOT.TXT", "root");
    put(tmp, img, "/DIRA/INA.TXT", "a");
    put(tmp, img, "/DIRA/DIRB/INB.TXT", "b");
    std::vector<std::string> placeholders = {"/DIRA/SELF", "/DIRA/DIRB/UP", "/DIRA/DIRB/TOP",
                                             "/ALIAS",     "/STRAY",        "/CF",
                                             "/TWIN",      "/LOWER"};
    for (size_t i = 0; i < kPathLikeNames.size(); i++)
        placeholders.push_back("/P" + std::to_string(i));
    // All placeholders are copied in before the first rewrite, so mtools works on an intact tree
    // throughout.
    for (const std::string& p : placeholders)
        put(tmp, img, p, "placeholder");

    // Read before the rewrites, which add a second entry named DIRA.
    uint32_t dira = entry_cluster(img.file, "DIRA       ");
    uint32_t dirb = entry_cluster(img.file, "DIRB       ");
    // The root as an entry names it: cluster 0 on FAT16, its own on FAT32.
    std::vector<uint8_t> fat16 = read_bytes(img.file, 22, 2);
    // The word at 22, sectors per FAT, is zero on FAT32; there the root's cluster is the four
    // bytes at 44.
    std::vector<uint8_t> root32 = read_bytes(img.file, 44, 4);
    uint32_t root =
        fat16[0] | fat16[1]
            ? 0
            : static_cast<uint32_t>(root32[0] | root32[1] << 8 | root32[2] << 16 | root32[3] << 24);
    rewrite_entry(img.file, "SELF       ", "SELF", 0x10, dira);
    rewrite_entry(img.file, "UP         ", "UP", 0x10, dira);
    rewrite_entry(img.file, "TOP        ", "TOP", 0x10, root);
    rewrite_entry(img.file, "ALIAS      ", "ALIAS", 0x10, dira);
    rewrite_entry(img.file, "STRAY      ", "STRAY", 0x10, dirb);
    // Becomes a file with no first cluster whose size is still 11, the length of "placeholder".
    rewrite_entry(img.file, "CF         ", "C:F", 0x20, 0);
    rewrite_entry(img.file, "TWIN       ", "DIRA", 0x10, dirb);
    rewrite_entry(img.file, "LOWER      ", "dira", 0x10, dirb);
    for (size_t i = 0; i < kPathLikeNames.size(); i++)
        rewrite_entry(img.file, "P" + std::to_string(i) + std::string(9, ' '), kPathLikeNames[i],
                      0x10, dirb);
}

std::ostream& operator<<(std::ostream& os, const Listed& l)
{
    return os << l.name << (l.is_dir ? "/" : "") << " " << l.size;
}

Listing mdir_tree(const std::string& mtools_image)
{
    Listing l;
    // Gives an empty image its root key too; other directories appear through their entries.
    l["::/"];
    for (const MdirEntry& m : mdir_listing(mtools_image))
        l[m.dir].push_back(Listed{m.name, m.is_dir, m.size, 0});
    return l;
}

// Tests the bits in alphabetical order, so 0x07 gives "HRS"; bits without a letter here are
// ignored.
std::string letters(uint8_t attr)
{
    std::string s;
    if (attr & fat::kAttrArchive)
        s += 'A';
    if (attr & fat::kAttrDirectory)
        s += 'D';
    if (attr & fat::kAttrHidden)
        s += 'H';
    if (attr & fat::kAttrReadOnly)
        s += 'R';
    if (attr & fat::kAttrSystem)
        s += 'S';
    return s;
}

struct MbrEntry {
    uint8_t type;
    uint32_t start;  // first sector
    uint32_t sectors;
};

// Builds the MBR of a partitioned image: one 16-byte entry per partition.
static void write_mbr(const std::string& file, const std::vector<MbrEntry>& parts)
{
    // Four 16-byte entries and the two signature bytes, filling the sector from 0x1BE to its end
    // at 512. Fields not set below stay zero.
    std::vector<uint8_t> table(66, 0);
    for (size_t i = 0; i < parts.size(); i++) {
        uint8_t* e = table.data() + 16 * i;
        e[4] = parts[i].type;
        for (int b = 0; b < 4; b++) {
            e[8 + b] = static_cast<uint8_t>(parts[i].start >> (8 * b));
            e[12 + b] = static_cast<uint8_t>(parts[i].sectors >> (8 * b));
        }
    }
    table[64] = 0x55;
    table[65] = 0xAA;
    patch(file, 0x1BE, table);
}

void PrintTo(const TypeRow& row, std::ostream* os)
{
    *os << row.name;
}

constexpr uint32_t kPart2Lba = 2048;
constexpr uint32_t kPart3Lba = 18432;

Image make_image(const TempDir& tmp, const TypeRow& row)
{
    Image img{tmp.file("disk.img"), tmp.file("disk.img"), row.partition};
    if (!row.partitioned) {
        EXPECT_EQ(run(std::string("mkfs.fat -C ") + row.mkfs_options + " " + sh_quote(img.file) +
                      " " + row.size_kib + " 2>/dev/null"),
                  0);
        return img;
    }
    // Partition 3 ends at sector 18432 + 4096 = 22528, which is 11 MiB, so 12 MiB holds it.
    // Failures here use EXPECT because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(run("truncate -s 12M " + sh_quote(img.file)), 0);
    EXPECT_EQ(run("mkfs.fat -F 16 -s 1 --offset=" + std::to_string(kPart2Lba) + " " +
                  sh_quote(img.file) + " 8192 2>/dev/null"),
              0);
    EXPECT_EQ(run("mkfs.fat -F 12 -s 1 --offset=" + std::to_string(kPart3Lba) + " " +
                  sh_quote(img.file) + " 2048 2>/dev/null"),
              0);
    // The sector counts match the sizes given to mkfs.fat in KiB: 8192 is 16384 sectors and 2048
    // is 4096.
    write_mbr(img.file, {{0x83, 1, 2047}, {0x06, kPart2Lba, 16384}, {0x01, kPart3Lba, 4096}});
    uint32_t lba = row.partition == 3 ? kPart3Lba : kPart2Lba;  // 0: the first FAT one
    // mtools takes the offset in bytes: sector 2048 gives "@@1048576".
    img.mtools = img.file + "@@" + std::to_string(uint64_t{lba} * kSectorBytes);
    return img;
}

// Partitioned rows leave options and size empty, as make_image does not read them. 34000 KiB in
// one-sector clusters leaves more than the 65525 clusters that FAT32 needs.
const std::vector<TypeRow> kTypeRows = {
    {"Fat12Floppy", "-F 12 -s 1", "1440", false, 0, fat::FatType::kFat12},
    {"Fat16", "-F 16 -s 1", "8192", false, 0, fat::FatType::kFat16},
    {"Fat32", "-F 32 -s 1", "34000", false, 0, fat::FatType::kFat32},
    {"PartitionedFirstFatPartition", "", "", true, 0, fat::FatType::kFat16},
    {"PartitionedChosenPartition3", "", "", true, 3, fat::FatType::kFat12},
};

// The listing must carry real attribute bytes; one from mdir_tree has zeros there.
void expect_attributes_as_mattrib(const Listing& listing, const std::string& mtools_image)
{
    for (auto& [dir, entries] : listing) {
        for (const Listed& l : entries) {
            if (l.name[0] == '.')
                continue;
            std::string path = (dir == "::/" ? dir : dir + "/") + l.name;
            EXPECT_EQ(letters(l.attr), mattrib_letters(mtools_image, path)) << path;
        }
    }
}

}  // namespace fat_test
