// Makes the benchmark's host directory tree: FILES empty files in DIRS
// directories below ROOT, at most DEPTH levels deep, the same tree for the
// same arguments. Directory names are short (D0, D1A, ...) or, near the
// top, long ("Project Notes 7"), always so that the deepest directory's
// DOS path stays within the 63 characters DOS allows a current directory.
// File names are half 8.3 ("data0042.txt"), half long ("Quarterly report
// 42.docx", "notes.2019.backup.txt"). Of every three files, one has its
// archive bit cleared in user.DOSATTRIB ("0x0"), one has it set ("0x20",
// as Samba stores it) and one has no attribute at all (the archive bit
// then defaults to set). Prints "dirs files archived" when done.
//
// Usage: make_tree ROOT FILES DIRS [DEPTH]
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

constexpr int kMaxDosPath = 63;  // characters below the root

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

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: make_tree ROOT FILES DIRS [DEPTH]\n");
        return 2;
    }
    std::string root = argv[1];
    long files = atol(argv[2]);
    long ndirs = atol(argv[3]);
    int max_depth = argc > 4 ? atoi(argv[4]) : 12;
    if (mkdir(root.c_str(), 0755) != 0 && errno != EEXIST) {
        fail(root);
    }

    // Each new directory goes below a random earlier one that still has
    // room beneath it; the first ones form one chain to the full depth.
    std::vector<Dir> dirs{{root, 0, 0, 0}};
    std::vector<size_t> open_dirs{0};  // directories that may get children
    for (long k = 0; k < ndirs; k++) {
        size_t parent_index =
            k < max_depth ? dirs.size() - 1 : open_dirs[next_random() % open_dirs.size()];
        Dir parent = dirs[parent_index];
        int depth = parent.depth + 1;
        int sep = parent.depth > 0 ? 1 : 0;
        // What the levels still below this one need at most: 3 characters
        // and a backslash each (no directory gets 1,296 children).
        int reserve = 4 * (max_depth - depth);
        std::string name;
        int short_len;
        if (next_random() % 3 == 0 && parent.dos_len + sep + 8 + reserve <= kMaxDosPath) {
            name = std::string(kWords[next_random() % 12]) + " Folder " +
                   std::to_string(parent.children);
            short_len = 8;  // PROJEC~1
        } else {
            name = "d" + base36(parent.children);
            short_len = static_cast<int>(name.size());
        }
        dirs[parent_index].children++;
        Dir d{parent.path + "/" + name, depth, parent.dos_len + sep + short_len, 0};
        if (mkdir(d.path.c_str(), 0755) != 0) {
            fail(d.path);
        }
        dirs.push_back(d);
        if (depth < max_depth) {
            open_dirs.push_back(dirs.size() - 1);
        }
    }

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
        std::string path = dirs[di].path + "/" + name;
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            fail(path);
        }
        close(fd);
        const char* value = nullptr;
        if (i % 3 == 0) {
            value = "0x0";
        } else if (i % 3 == 1) {
            value = "0x20";
        }
        if (value && setxattr(path.c_str(), "user.DOSATTRIB", value, strlen(value), 0) != 0) {
            fail(path);
        }
        archived += i % 3 == 0 ? 0 : 1;
    }
    printf("%zu %ld %ld\n", dirs.size() - 1, files, archived);
    return 0;
}
