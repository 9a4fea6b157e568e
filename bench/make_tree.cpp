// Makes the benchmark's host directory trees below ROOT, the same tree for
// the same arguments and seed. Every DOS path stays within the 63
// characters DOS allows a current directory and within DEPTH levels, so
// qor walks the whole tree. Files are empty. Prints "dirs files listed"
// when done, where listed counts the files qor's listing shows.
//
// Shapes:
//   uniform    FILES files spread evenly over DIRS directories (file i goes
//              to directory i mod DIRS+1, the root included), depth up to
//              12. Directory names are short (d0, d1A, ...) or, near the
//              top, long ("Project Folder 7"). File names are half 8.3
//              ("data0042.txt"), half long ("Quarterly report 42.docx",
//              "notes.2019.backup 42.txt"). Of every three files one has
//              its archive bit cleared in user.DOSATTRIB ("0x0"), one has
//              it set ("0x20") and one has no attribute.
//   lognormal  FILES files in DIRS directories whose sizes are lognormal
//              (sigma 1.4, at most 9,000 entries), depth up to 8. Names
//              of files and directories are mixed: 8.3, long with spaces,
//              several dots, non-ASCII (UTF-8), characters DOS does not
//              allow, and dot files. 70 % of the files carry a Samba text
//              attribute ("0x20", "0x0", "0x00", "0x21", "0x22", "0x24",
//              with its NUL), the rest none.
//   flat       FILES files with long names in ROOT itself, attributes as
//              in lognormal; DIRS is ignored.
//   basis      FILES files in ROOT itself whose names all share one basis
//              name ("a rather long file name number 000001.data", short
//              names ARATHE~1.DAT and on), attributes as in lognormal;
//              DIRS is ignored.
//
// Usage: make_tree [--shape uniform|lognormal|flat|basis] [--seed N]
//                  ROOT FILES DIRS [DEPTH]
#include <errno.h>
#include <fcntl.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kMaxDosPath = 63;     // characters below the root
constexpr int kMaxShortName = 12;   // the longest 8.3 name, "PROJEC~1.TXT"
constexpr long kMaxEntries = 9000;  // per directory in the lognormal shape
constexpr double kSigma = 1.4;      // of the lognormal directory sizes

struct Dir {
    std::string path;  // host path
    int depth;         // 1 for a directory of the root; the root is 0
    int dos_len;       // length of its DOS path below the root
    int children;      // subdirectories made so far
};

// A small deterministic generator, so every run builds the same tree.
uint64_t state = 0x9E3779B97F4A7C15ull;
uint32_t next_random()
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state >> 11);
}

// A uniform number in (0, 1).
double next_unit()
{
    return (next_random() + 0.5) / 4294967296.0;
}

// A standard normal number (Box-Muller).
double next_normal()
{
    double u = next_unit(), v = next_unit();
    return sqrt(-2 * log(u)) * cos(2 * M_PI * v);
}

std::string base36(int n)
{
    const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string s;
    do {
        s.insert(s.begin(), digits[n % 36]);
        n /= 36;
    } while (n > 0);
    return s;
}

[[noreturn]] void fail(const std::string& what)
{
    fprintf(stderr, "make_tree: %s: %s\n", what.c_str(), strerror(errno));
    exit(1);
}

const char* kWords[] = {"Project", "Quarterly", "Holiday", "Invoice", "Letter to", "Notes",
                        "Budget",  "Photos",    "Music",   "Draft",   "Meeting",   "Archive"};
const char* kExts[] = {"txt", "doc", "xls", "jpg", "c", "h", "bak", "dat"};
const char* kLongExts[] = {"docx", "xlsx", "jpeg", "html", "markdown", "txt"};
const char* kShortDirWords[] = {"src", "docs", "lib", "bin", "img", "data", "old", "tmp"};
const char* kForeign[] = {"Résumé", "Grüße", "Données", "Фото", "写真", "Ωmega", "café", "Año"};
const char* kOddChars[] = {"a+b=c", "[draft]", "x,y;z", "50% off"};

// Creates an empty file and, when `value` is given, its user.DOSATTRIB
// of `size` bytes.
void make_file(const std::string& path, const char* value, size_t size)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        fail(path);
    }
    close(fd);
    if (value && setxattr(path.c_str(), "user.DOSATTRIB", value, size, 0) != 0) {
        fail(path);
    }
}

void make_dir(const std::string& path)
{
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        fail(path);
    }
}

// Adds `ndirs` directories below dirs[0], each below a random earlier one
// that still has room beneath it; the first ones form one chain to the
// full depth. `name_for` gives a directory's name and its longest DOS
// length, told how many characters the DOS path leaves it.
template <typename NameFor>
void grow_dirs(std::vector<Dir>* dirs, long ndirs, int max_depth, NameFor name_for)
{
    std::vector<size_t> open_dirs{0};  // directories that may get children
    for (long k = 0; k < ndirs; k++) {
        size_t parent_index =
            k < max_depth ? dirs->size() - 1 : open_dirs[next_random() % open_dirs.size()];
        Dir parent = (*dirs)[parent_index];
        int depth = parent.depth + 1;
        int sep = parent.depth > 0 ? 1 : 0;
        // What the levels still below this one need at most: 3 characters
        // and a backslash each (no directory gets 1,296 children).
        int reserve = 4 * (max_depth - depth);
        int room = kMaxDosPath - parent.dos_len - sep - reserve;
        int short_len;
        std::string name = name_for(parent.children, room, &short_len);
        (*dirs)[parent_index].children++;
        Dir d{parent.path + "/" + name, depth, parent.dos_len + sep + short_len, 0};
        if (mkdir(d.path.c_str(), 0755) != 0) {
            fail(d.path);
        }
        dirs->push_back(d);
        if (depth < max_depth) {
            open_dirs.push_back(dirs->size() - 1);
        }
    }
}

// The short directory name every shape falls back on: "d" and base 36.
std::string plain_dir_name(int n, int* short_len)
{
    std::string name = "d" + base36(n);
    *short_len = static_cast<int>(name.size());
    return name;
}

// The uniform shape (see the top of the file).
long make_uniform(const std::string& root, long files, long ndirs, int max_depth, long* made)
{
    std::vector<Dir> dirs{{root, 0, 0, 0}};
    grow_dirs(&dirs, ndirs, max_depth, [](int n, int room, int* short_len) {
        if (next_random() % 3 == 0 && 8 <= room) {
            *short_len = 8;  // PROJEC~1
            return std::string(kWords[next_random() % 12]) + " Folder " + std::to_string(n);
        }
        return plain_dir_name(n, short_len);
    });
    long archived = 0;
    std::vector<int> in_dir(dirs.size(), 0);
    for (long i = 0; i < files; i++) {
        size_t di = static_cast<size_t>(i % static_cast<long>(dirs.size()));
        int n = in_dir[di]++;
        char name[128];
        uint32_t r = next_random();
        switch (r % 4) {
        case 0:
        case 1:
            snprintf(name, sizeof name, "%s%04d.%s", r % 8 < 4 ? "data" : "FILE", n,
                     kExts[r / 4 % 8]);
            break;
        case 2:
            snprintf(name, sizeof name, "%s report %d.%s", kWords[r / 4 % 12], n,
                     kLongExts[r / 64 % 6]);
            break;
        default:
            snprintf(name, sizeof name, "notes.%d.backup %d.txt",
                     2000 + static_cast<int>(r / 4 % 25), n);
            break;
        }
        const char* value = i % 3 == 0 ? "0x0" : i % 3 == 1 ? "0x20" : nullptr;
        make_file(dirs[di].path + "/" + name, value, value ? strlen(value) : 0);
        archived += i % 3 == 0 ? 0 : 1;
    }
    *made = static_cast<long>(dirs.size()) - 1;
    return archived;
}

// A lognormal directory's name, mixed as its files are; a name whose DOS
// form could be long only where the path has room for 12 characters.
std::string mixed_dir_name(int n, int room, int* short_len)
{
    if (room < kMaxShortName || next_random() % 4 == 0) {
        return plain_dir_name(n, short_len);
    }
    uint32_t r = next_random();
    std::string id = std::to_string(n);
    *short_len = kMaxShortName;
    switch (r % 10) {
    case 0:
    case 1:
    case 2: {
        std::string name = std::string(kShortDirWords[r / 10 % 8]) + base36(n);
        *short_len = static_cast<int>(name.size());  // already 8.3
        return name;
    }
    case 3:
    case 4:
    case 5:
        return std::string(kWords[r / 10 % 12]) + " Folder " + id;
    case 6:
    case 7:
        return std::string(kForeign[r / 10 % 8]) + " " + id;
    case 8:
        return "backup." + std::to_string(2000 + r / 10 % 25) + "." + id;
    default:
        return std::string(kOddChars[r / 10 % 4]) + " " + id;
    }
}

// The name of the file with number `n` in its directory, one of a mix of
// kinds; `long_only` leaves out the names that are already 8.3.
std::string mixed_file_name(long n, bool long_only)
{
    char name[160];
    uint32_t r = next_random();
    unsigned kind = r % 20;
    if (long_only) {
        kind = 8 + r % 10;  // the long kinds below, odd characters included
    }
    unsigned a = r / 20 % 12, b = r / 240 % 8;
    switch (kind) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
        snprintf(name, sizeof name, "%s%04ld.%s", r % 2 ? "data" : "FILE", n, kExts[b]);
        break;
    case 5:
        snprintf(name, sizeof name, "READ%04ld", n);
        break;
    case 6:
    case 7:
        snprintf(name, sizeof name, "Index%ld.%s", n, kLongExts[b % 6]);
        break;
    case 8:
    case 9:
    case 10:
    case 11:
        snprintf(name, sizeof name, "%s report %ld (final copy).%s", kWords[a], n,
                 kLongExts[b % 6]);
        break;
    case 12:
    case 13:
    case 14:
        snprintf(name, sizeof name, "libpart-%ld.so.%u.%u.%u", n, a, b, a + b);
        break;
    case 15:
    case 16:
        snprintf(name, sizeof name, "%s %ld notes.%s", kForeign[b], n, kExts[a % 8]);
        break;
    case 17:
        snprintf(name, sizeof name, "%s %ld.%s", kOddChars[b % 4], n, kExts[a % 8]);
        break;
    default:
        snprintf(name, sizeof name, ".config-%ld%s", n, r % 2 ? ".rc" : "");
        break;
    }
    return name;
}

// Gives a file 70 % of the time a Samba text attribute; true when qor
// lists the file (archive, neither hidden nor system, and a dot name
// without an attribute is hidden).
bool make_mixed_file(const std::string& dir, const std::string& name)
{
    static const char* kValues[] = {"0x20", "0x20", "0x20", "0x20", "0x20", "0x20", "0x20",
                                    "0x20", "0x20", "0x0",  "0x0",  "0x0",  "0x0",  "0x0",
                                    "0x00", "0x00", "0x21", "0x21", "0x22", "0x24"};
    uint32_t r = next_random();
    if (r % 10 >= 7) {
        make_file(dir + "/" + name, nullptr, 0);
        return name[0] != '.';
    }
    const char* value = kValues[r / 10 % 20];
    make_file(dir + "/" + name, value, strlen(value) + 1);
    unsigned bits = static_cast<unsigned>(strtoul(value + 2, nullptr, 16));
    return (bits & 0x20) && !(bits & 0x06);
}

// The lognormal shape (see the top of the file).
long make_lognormal(const std::string& root, long files, long ndirs, int max_depth, long* made)
{
    std::vector<Dir> dirs{{root, 0, 0, 0}};
    grow_dirs(&dirs, ndirs, max_depth, mixed_dir_name);
    // Sizes: lognormal weights scaled to the count, each directory capped,
    // what the caps and the rounding leave given to random directories.
    std::vector<double> weight(dirs.size());
    double total = 0;
    for (double& w : weight) {
        w = exp(kSigma * next_normal());
        total += w;
    }
    std::vector<long> count(dirs.size());
    long placed = 0;
    for (size_t d = 0; d < dirs.size(); d++) {
        long room = kMaxEntries - dirs[d].children;
        count[d] = std::min(room, static_cast<long>(files * weight[d] / total));
        placed += count[d];
    }
    while (placed < files) {
        size_t d = next_random() % dirs.size();
        if (count[d] < kMaxEntries - dirs[d].children) {
            count[d]++;
            placed++;
        }
    }
    long listed = 0;
    for (size_t d = 0; d < dirs.size(); d++) {
        for (long n = 0; n < count[d]; n++) {
            listed += make_mixed_file(dirs[d].path, mixed_file_name(n, false));
        }
    }
    *made = static_cast<long>(dirs.size()) - 1;
    return listed;
}

// The flat shape: every file in the root, long names only.
long make_flat(const std::string& root, long files)
{
    long listed = 0;
    for (long n = 0; n < files; n++) {
        listed += make_mixed_file(root, mixed_file_name(n, true));
    }
    return listed;
}

// The basis shape: every file in the root, one basis name for all.
long make_basis(const std::string& root, long files)
{
    long listed = 0;
    for (long n = 1; n <= files; n++) {
        char name[64];
        snprintf(name, sizeof name, "a rather long file name number %06ld.data", n);
        listed += make_mixed_file(root, name);
    }
    return listed;
}

[[noreturn]] void usage()
{
    fprintf(stderr,
            "usage: make_tree [--shape uniform|lognormal|flat|basis] [--seed N] ROOT FILES "
            "DIRS [DEPTH]\n");
    exit(2);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string shape = "uniform";
    std::vector<std::string> args;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--shape" && i + 1 < argc) {
            shape = argv[++i];
        } else if (a == "--seed" && i + 1 < argc) {
            // Any seed but 0 gives its own tree; 0 keeps the default.
            uint64_t seed = strtoull(argv[++i], nullptr, 0);
            state ^= seed * 0xD1B54A32D192ED03ull;
            if (state == 0) {
                state = 1;
            }
        } else {
            args.push_back(a);
        }
    }
    if (args.size() < 3 || args.size() > 4) {
        usage();
    }
    std::string root = args[0];
    long files = atol(args[1].c_str());
    long ndirs = atol(args[2].c_str());
    int max_depth = args.size() > 3 ? atoi(args[3].c_str()) : shape == "lognormal" ? 8 : 12;
    make_dir(root);
    long made = 0, listed;
    if (shape == "uniform") {
        listed = make_uniform(root, files, ndirs, max_depth, &made);
    } else if (shape == "lognormal") {
        listed = make_lognormal(root, files, ndirs, max_depth, &made);
    } else if (shape == "flat") {
        listed = make_flat(root, files);
    } else if (shape == "basis") {
        listed = make_basis(root, files);
    } else {
        usage();
    }
    printf("%ld %ld %ld\n", made, files, listed);
    return 0;
}
