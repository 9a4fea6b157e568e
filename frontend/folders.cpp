// The folders that hold the changed files (folders.h has the rule).
#include "frontend/folders.h"

#include <utility>

namespace frontend {
namespace {

const char kTag[] = "CACHEDIR.TAG";

}  // namespace

bool names_cache(const std::string& name)
{
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower.find("cache") != std::string::npos || lower == "node_modules";
}

FolderTally::FolderTally(std::string root, size_t max_shown)
    : root_(std::move(root)), keep_(max_shown + 1)
{
    separator_ = !root_.empty() && root_.back() == '\\' ? '\\' : '/';
    open_.emplace_back();
}

// Puts a group among a folder's best, in their order (by files, then
// size, then path), or sums it with the others.
void FolderTally::offer(Groups* groups, Group group) const
{
    groups->count++;
    auto before = [](const Group& a, const Group& b) {
        if (a.files != b.files)
            return a.files > b.files;
        if (a.bytes != b.bytes)
            return a.bytes > b.bytes;
        return a.path < b.path;
    };
    size_t at = groups->best.size();
    while (at > 0 && before(group, groups->best[at - 1]))
        at--;
    groups->best.insert(groups->best.begin() + static_cast<ptrdiff_t>(at), std::move(group));
    if (groups->best.size() > keep_) {
        groups->other_files += groups->best.back().files;
        groups->other_bytes += groups->best.back().bytes;
        groups->best.pop_back();
    }
}

// The walk has left the innermost folder open: it is done, and its parent
// keeps its counts, where its changes gather, its group, and, while it is
// the parent's only subfolder, its own groups (should the parent hold
// nothing else, they are the parent's).
void FolderTally::close_top()
{
    Open done = std::move(open_.back());
    open_.pop_back();
    Open& parent = open_.back();
    Group gathered{"", false, done.files, done.bytes, done.tags};
    if (done.subfolders > 0 && done.largest_files * 3 >= done.files * 2)
        gathered = std::move(done.largest);
    Groups start;
    if (done.own_files == 0 && done.subfolders == 1) {
        start = std::move(done.only_child);
    } else {
        start = std::move(done.groups);
        if (done.own_files > 0)
            offer(&start, Group{"", true, done.own_files, done.own_bytes, done.own_tags});
    }
    auto below = [&](std::string path) {
        return path.empty() ? done.name : done.name + separator_ + path;
    };
    parent.files += done.files;
    parent.bytes += done.bytes;
    parent.tags += done.tags;
    parent.subfolders++;
    gathered.path = below(std::move(gathered.path));
    if (done.files > parent.largest_files) {
        parent.largest = gathered;
        parent.largest_files = done.files;
    }
    offer(&parent.groups, std::move(gathered));
    parent.only_child = Groups();
    if (parent.subfolders == 1) {
        for (Group& g : start.best)
            g.path = below(std::move(g.path));
        parent.only_child = std::move(start);
    }
}

// Makes `dir` (relative to the root, no separator at its end) the folder
// the walk is in: the folders it has left are done, those it has entered
// are open.
void FolderTally::enter(const std::string& dir)
{
    size_t depth = 1;
    size_t at = 0;
    while (at < dir.size()) {
        size_t end = dir.find(separator_, at);
        if (end == std::string::npos)
            end = dir.size();
        if (depth >= open_.size() || dir.compare(at, end - at, open_[depth].name) != 0)
            break;
        depth++;
        at = end + 1;
    }
    while (open_.size() > depth)
        close_top();
    while (at < dir.size()) {
        size_t end = dir.find(separator_, at);
        if (end == std::string::npos)
            end = dir.size();
        open_.emplace_back();
        open_.back().name = dir.substr(at, end - at);
        at = end + 1;
    }
}

// The walk gives a directory's files one after the other, so most files
// cost one comparison of their directory with the last one's.
void FolderTally::add(const std::string& path, uint64_t size)
{
    files_++;
    bytes_ += size;
    size_t from = path.compare(0, root_.size(), root_) == 0 ? root_.size() : 0;
    size_t cut = path.rfind(separator_);
    size_t dir_end = cut == std::string::npos || cut < from ? from : cut;
    size_t dir_length = dir_end - from;
    if (dir_length != last_dir_.size() || path.compare(from, dir_length, last_dir_) != 0) {
        last_dir_.assign(path, from, dir_length);
        enter(last_dir_);
    }
    Open& folder = open_.back();
    bool tag = path.compare(dir_end == from ? from : dir_end + 1, std::string::npos, kTag) == 0;
    folder.own_files++;
    folder.own_bytes += size;
    folder.own_tags += tag ? 1 : 0;
    folder.files++;
    folder.bytes += size;
    folder.tags += tag ? 1 : 0;
}

// The path of the uppermost folder of `path` whose name says it holds a
// cache; empty when none does.
std::string FolderTally::cache_of(const std::string& path) const
{
    for (size_t at = 0; at < path.size();) {
        size_t end = path.find(separator_, at);
        if (end == std::string::npos)
            end = path.size();
        if (names_cache(path.substr(at, end - at)))
            return path.substr(0, end);
        at = end + 1;
    }
    return {};
}

FolderPick FolderTally::pick()
{
    while (open_.size() > 1)
        close_top();
    Open& root = open_.back();
    Groups start;
    if (root.own_files == 0 && root.subfolders == 1) {
        start = std::move(root.only_child);
    } else {
        start = std::move(root.groups);
        if (root.own_files > 0)
            offer(&start, Group{"", true, root.own_files, root.own_bytes, root.own_tags});
    }
    // All of them when they are all there is; else one line fewer, for
    // the rest.
    size_t shown = start.count <= keep_ ? start.best.size() : keep_ - 1;
    uint64_t in_groups = 0;
    for (size_t i = 0; i < shown; i++)
        in_groups += start.best[i].files;
    if (shown == keep_ && in_groups < files_)
        shown--;
    FolderPick pick;
    pick.rest_files = files_;
    pick.rest_bytes = bytes_;
    for (size_t i = 0; i < shown && i < start.best.size(); i++) {
        Group& g = start.best[i];
        // A tagged cache shows its tag alone: a group of more is saved.
        std::string cache = g.own_files || g.files <= g.tags ? std::string() : cache_of(g.path);
        pick.rest_files -= g.files;
        pick.rest_bytes -= g.bytes;
        pick.shown.push_back(
            FolderGroup{std::move(g.path), g.own_files, g.files, g.bytes, std::move(cache)});
    }
    return pick;
}

}  // namespace frontend
