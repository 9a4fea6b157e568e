// Where a drive's changed files are, for --summary: the changed files
// counted as the walk finds them, and the few folders that say most
// about where the changes are.
//
// The rule for the depth of a folder shown: the groups are taken at the
// deepest folder that holds every changed file (the drive's root, or its
// one busy folder); each of its subfolders with changed files is one
// group, shown at the depth where its changes gather: from a folder, the
// group goes down into a subfolder while that subfolder holds at least
// two thirds of the folder's changed files, and stops at a folder whose
// changes are spread. What the group leaves above it on the way down is
// counted with the rest. The starting folder's own files are a group of
// their own. Groups come by their number of files, then their size, then
// their path.
//
// The walk tells a folder's files after everything below it and never
// comes back to a folder it has left (depth first), so a folder is done
// when the walk leaves it: what is kept of it then is its counts, where
// its changes gather and its best groups, and only for the folders on
// the walk's way down. A summary needs no more memory than the walk.
#pragma once

#include <stddef.h>
#include <stdint.h>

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
    // its separator) are counted below it. At most `max_shown` groups are
    // shown, or one more when they hold every changed file.
    FolderTally(std::string root, size_t max_shown);

    // Counts the changed file at outside path `path`.
    void add(const std::string& path, uint64_t size);

    uint64_t files() const { return files_; }
    uint64_t bytes() const { return bytes_; }

    // The groups by the rule above, once every file is counted.
    FolderPick pick();

  private:
    // A group while the walk goes on: its path relative to the folder that
    // keeps it.
    struct Group {
        std::string path;
        bool own_files;
        uint64_t files, bytes, tags;
    };
    // The best groups of a folder's subfolders (at most keep_), in order,
    // and the sums of those left out.
    struct Groups {
        std::vector<Group> best;
        size_t count = 0;
        uint64_t other_files = 0, other_bytes = 0;
    };
    // A folder the walk is in.
    struct Open {
        std::string name;
        uint64_t own_files = 0, own_bytes = 0, own_tags = 0;
        uint64_t files = 0, bytes = 0, tags = 0;  // with the subfolders done
        size_t subfolders = 0;                    // done, with changes
        Group largest{};                          // the largest of them, as it gathers
        uint64_t largest_files = 0;               // that subfolder's own count
        Groups groups;                            // its subfolders' groups
        Groups only_child;                        // while it has one subfolder: that one's
    };

    void offer(Groups* groups, Group group) const;
    void close_top();
    void enter(const std::string& dir);
    std::string cache_of(const std::string& path) const;

    std::string root_;
    char separator_;
    size_t keep_;             // groups kept for each folder: one more than are shown
    std::vector<Open> open_;  // the root, and the folders below it on the walk's way
    Groups start_;            // the root's groups, once it is done
    std::string last_dir_;    // the directory of the last file counted
    uint64_t files_ = 0;
    uint64_t bytes_ = 0;
};

// Whether a folder's name says that it holds a cache: "cache" in any
// case anywhere in it (".cache", "Cache", "__pycache__"), or
// "node_modules".
bool names_cache(const std::string& name);

}  // namespace frontend
