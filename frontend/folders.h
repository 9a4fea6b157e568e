// Where a drive's changed files are, for --summary: every changed file
// counted into the folder that holds it, and the few folders that say
// most about where the changes are.
//
// The rule for the depth of a folder shown: the walk starts at the
// deepest folder that holds every changed file (the drive's root, or its
// one busy folder); each of its subfolders with changed files is one
// group, shown at the depth where its changes gather: from a folder, the
// group goes down into a subfolder while that subfolder holds at least
// two thirds of the folder's changed files, and stops at a folder whose
// changes are spread. What the group leaves above it on the way down is
// counted with the rest. The starting folder's own files are a group of
// their own. Groups come by their number of files, then their size, then
// their path.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <map>
#include <string>
#include <vector>

namespace frontend {

struct FolderGroup {
    std::string path;  // relative to the drive's root, by the system's separator; "" the root
    bool own_files;    // the starting folder's own files, not those below it
    uint64_t files;
    uint64_t bytes;
    std::string cache;  // for a cache's group: the path of the folder whose name says so
};

struct FolderPick {
    std::vector<FolderGroup> shown;
    uint64_t rest_files = 0;  // in no group shown
    uint64_t rest_bytes = 0;
};

class FolderTally {
  public:
    // Paths that begin with `root` (the drive root's outside path, ended by
    // its separator) are counted below it.
    explicit FolderTally(std::string root);

    // Counts the changed file at outside path `path`.
    void add(const std::string& path, uint64_t size);

    uint64_t files() const { return files_; }
    uint64_t bytes() const { return bytes_; }

    // The groups by the rule above: all of them when there are at most
    // max_shown + 1, else the first max_shown and the others summed.
    FolderPick pick(size_t max_shown);

  private:
    struct Node {
        Node(std::string n, size_t p) : name(std::move(n)), parent(p) {}
        std::string name;
        size_t parent;
        uint64_t files = 0;  // in it and below it
        uint64_t bytes = 0;
        uint64_t own_files = 0;
        uint64_t own_bytes = 0;
        uint64_t own_tags = 0;  // CACHEDIR.TAG files among its own files
        uint64_t tags = 0;      // and below it
        std::map<std::string, size_t> children;
    };

    size_t folder_of(const std::string& dir);
    void totals();
    size_t gathered(size_t node) const;
    std::string path_of(size_t node) const;
    std::string cache_of(size_t node) const;

    std::string root_;
    char separator_;
    std::vector<Node> nodes_;
    std::string last_dir_;  // the directory of the last file counted
    size_t last_node_ = 0;  // and its folder
    uint64_t files_ = 0;
    uint64_t bytes_ = 0;
};

// Whether a folder's name says that it holds a cache: "cache" in any
// case anywhere in it (".cache", "Cache", "__pycache__"), or
// "node_modules".
bool names_cache(const std::string& name);

}  // namespace frontend
