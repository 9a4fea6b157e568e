// Fixtures for the FAT tests: a private temporary directory, shell
// commands run with mtools' environment, and disk images made there by
// mkfs.fat and filled by mtools, as users make them.
#pragma once

#include <stdint.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/common/dos_names.h"
#include "platform/linux/fat/bpb.h"
#include "support/scratch.h"

namespace fat_test {

// Scratch directories and shell quoting, as every area's tests have them.
using qortest::sh_quote;

// The 11-byte template of a typed name, as the program makes it (wildcards
// allowed), in the reader's byte form.
inline bool name11(const char* name, uint8_t out[11])
{
    return dos::parse_name11(name, true, reinterpret_cast<char*>(out));
}
using qortest::TempDir;

// Runs a shell command with MTOOLS_SKIP_CHECK=1 and TZ=UTC; returns its
// exit status and, when out is given, its standard output.
int run(const std::string& command, std::string* out = nullptr);

// Overwrites bytes of a file at an offset.
void patch(const std::string& file, uint64_t offset, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> read_bytes(const std::string& file, uint64_t offset, size_t count);

// The offset of the first occurrence of an 11-byte directory name in an
// image (for patching an entry in place); -1 when it is not there.
int64_t find_bytes(const std::string& file, const std::string& needle);

// One entry as `mdir -/ -a` lists it.
struct MdirEntry {
    std::string dir;   // "::/SUB/DEEP"
    std::string name;  // "NAME.EXT" as DOS shows it
    bool is_dir;
    uint32_t size;  // 0 for directories
};
// mtools' view of an image (IMG or IMG@@OFFSET), every directory's entries
// in the order mdir lists them.
std::vector<MdirEntry> mdir_listing(const std::string& image);

// The attribute letters ("A", "H", "S", "R", "D") that `mattrib -X`
// reports for one file of an image, sorted.
std::string mattrib_letters(const std::string& image, const std::string& dos_path);

// Packed DOS date and time words.
constexpr uint16_t dos_date(int year, int month, int day)
{
    return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
}
constexpr uint16_t dos_time(int hour, int minute, int second)
{
    return static_cast<uint16_t>(hour << 11 | minute << 5 | second / 2);
}

struct Image {
    std::string file;    // the image file
    std::string mtools;  // how mtools names the volume: FILE or FILE@@OFFSET
    unsigned partition;  // the partition to take, 0 for the first
};

// The kinds of image every listing test runs on.
struct TypeRow {
    const char* name;
    const char* mkfs_options;  // superfloppy: mkfs.fat's options
    const char* size_kib;      // and the size
    bool partitioned;          // else: the partitioned image of make_image
    unsigned partition;        // the partition asked for
    fat::FatType type;
};
void PrintTo(const TypeRow& row, std::ostream* os);
extern const std::vector<TypeRow> kTypeRows;

// Makes the image of a row in tmp. The partitioned image has a Linux
// partition first, then FAT16 at 1 MiB and FAT12 (partition 3) at 9 MiB.
Image make_image(const TempDir& tmp, const TypeRow& row);

// Copies a file with this content into the image, with this mtime (UTC).
void put(const TempDir& tmp, const Image& img, const std::string& dos_path,
         const std::string& content, const char* mtime = "2001-02-03 04:05:06");
// Runs an mtools command ("mattrib +h ::/X") on the image.
void mtools(const Image& img, const std::string& command_and_args);

// The tree every listing test uses: subdirectories two deep, an empty
// one, a hidden one and one with the archive bit, long names, every attribute set and cleared, a
// deleted file, a directory that spans several clusters, a file with a known date. A large file
// comes first so that on a FAT12 floppy the big directory's chain starts at cluster 341, whose FAT
// entry straddles two sectors.
void fill_tree(const TempDir& tmp, const Image& img);

// Rewrites, in place, the entry with the 11-byte name `placeholder` (one
// that mtools made): its raw name bytes, attribute and first cluster.
void rewrite_entry(const std::string& file, const std::string& placeholder,
                   const std::string& raw_name, uint8_t attr, uint32_t cluster);
// The first cluster of the entry with this 11-byte name.
uint32_t entry_cluster(const std::string& file, const std::string& name11);

// A tree as damage leaves it, on a FAT16 or FAT32 image (superfloppy).
// Its files are ROOT.TXT, DIRA\INA.TXT and DIRA\DIRB\INB.TXT. Besides
// them: DIRA\SELF names DIRA, DIRA\DIRB\UP names DIRA, DIRA\DIRB\TOP
// the root; in the root, ALIAS names DIRA a second time and STRAY names
// DIRB, whose ".." is DIRA, and so do a second DIRA and a "dira" in lower
// case; root entries whose raw names are "A:", "A:.", "\", "C:", "A:.\.",
// "X" and a control byte, and "*" name DIRB; a root file's raw name is
// "C:F". Every directory entry's attribute is 10h.
void fill_damaged_tree(const TempDir& tmp, const Image& img);
// The raw names of fill_damaged_tree that DOS could not have stored.
extern const std::vector<std::string> kPathLikeNames;

// A listing: every directory ("::/", "::/SUB") with its entries in order.
struct Listed {
    std::string name;
    bool is_dir;
    uint32_t size;  // 0 for directories
    uint8_t attr;   // not compared: mdir shows no attributes
    bool operator==(const Listed& o) const
    {
        return name == o.name && is_dir == o.is_dir && size == o.size;
    }
};
using Listing = std::map<std::string, std::vector<Listed>>;
std::ostream& operator<<(std::ostream& os, const Listed& l);

// mdir's listing of an image.
Listing mdir_tree(const std::string& mtools_image);
// Expects every entry's attribute byte (but "." and "..") to be what
// mattrib reports for it.
void expect_attributes_as_mattrib(const Listing& listing, const std::string& mtools_image);
// The attribute letters ("ADHRS" order) of an attribute byte.
std::string letters(uint8_t attr);

}  // namespace fat_test
