// Fixtures for the FAT tests: a private temporary directory, shell
// commands run with mtools' environment, and disk images made there by
// mkfs.fat and filled by mtools, as users make them.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace fat_test {

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Runs a shell command with MTOOLS_SKIP_CHECK=1 and TZ=UTC; returns its
// exit status and, when out is given, its standard output.
int run(const std::string& command, std::string* out = nullptr);

// Quotes a word for the shell.
std::string sh_quote(const std::string& word);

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
    uint32_t size;     // 0 for directories
};
// mtools' view of an image (IMG or IMG@@OFFSET), every directory's entries
// in the order mdir lists them.
std::vector<MdirEntry> mdir_listing(const std::string& image);

// The attribute letters ("A", "H", "S", "R", "D") that `mattrib -X`
// reports for one file of an image, sorted.
std::string mattrib_letters(const std::string& image, const std::string& dos_path);

}  // namespace fat_test
