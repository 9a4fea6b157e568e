// The folders that hold the changed files (folders.h has the rule).
#include "frontend/folders.h"

#include <string.h>

#include <algorithm>

namespace frontend {

bool names_cache(const std::string& name)
{
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower.find("cache") != std::string::npos || lower == "node_modules";
}

FolderTally::FolderTally(std::string root) : root_(std::move(root))
{
    separator_ = !root_.empty() && root_.back() == '\\' ? '\\' : '/';
    nodes_.emplace_back("", 0);
}

// The folder of `dir` (relative to the root, with no separator at its
// end), made with its parents when new.
size_t FolderTally::folder_of(const std::string& dir)
{
    size_t node = 0;
    for (size_t at = 0; at < dir.size();) {
        size_t end = dir.find(separator_, at);
        if (end == std::string::npos)
            end = dir.size();
        std::string name = dir.substr(at, end - at);
        auto found = nodes_[node].children.find(name);
        if (found == nodes_[node].children.end()) {
            nodes_.emplace_back(name, node);
            found = nodes_[node].children.emplace(name, nodes_.size() - 1).first;
        }
        node = found->second;
        at = end + 1;
    }
    return node;
}

// The walk gives a directory's files one after the other, so the last
// directory's folder is kept: most files cost one comparison.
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
        last_node_ = folder_of(last_dir_);
    }
    Node& folder = nodes_[last_node_];
    folder.own_files++;
    folder.own_bytes += size;
    size_t name_at = dir_end == from ? from : dir_end + 1;
    if (path.compare(name_at, std::string::npos, "CACHEDIR.TAG") == 0)
        folder.own_tags++;
}

// Each folder's files and bytes with everything below it. A folder is
// made after its parent, so the list taken backwards has every folder
// whole before its parent takes it.
void FolderTally::totals()
{
    for (Node& n : nodes_) {
        n.files = n.own_files;
        n.bytes = n.own_bytes;
        n.tags = n.own_tags;
    }
    for (size_t i = nodes_.size() - 1; i > 0; i--) {
        nodes_[nodes_[i].parent].files += nodes_[i].files;
        nodes_[nodes_[i].parent].bytes += nodes_[i].bytes;
        nodes_[nodes_[i].parent].tags += nodes_[i].tags;
    }
}

// Where the changes of `node` gather: down while one subfolder holds two
// thirds of them or more.
size_t FolderTally::gathered(size_t node) const
{
    for (;;) {
        size_t next = node;
        for (const auto& [name, child] : nodes_[node].children)
            if (nodes_[child].files * 3 >= nodes_[node].files * 2)
                next = child;
        if (next == node)
            return node;
        node = next;
    }
}

std::string FolderTally::path_of(size_t node) const
{
    std::string path;
    for (; node != 0; node = nodes_[node].parent)
        path = path.empty() ? nodes_[node].name : nodes_[node].name + separator_ + path;
    return path;
}

// The path of the uppermost folder on the way to `node` whose name says it
// holds a cache, when the group holds more than cache tags (a tagged cache
// shows its tag alone); else empty.
std::string FolderTally::cache_of(size_t node) const
{
    size_t cache = 0;
    for (size_t n = node; n != 0; n = nodes_[n].parent)
        if (names_cache(nodes_[n].name))
            cache = n;
    if (cache == 0)
        return {};
    return nodes_[node].files > nodes_[node].tags ? path_of(cache) : std::string();
}

FolderPick FolderTally::pick(size_t max_shown)
{
    totals();
    FolderPick pick;
    size_t start = 0;
    while (nodes_[start].own_files == 0 && nodes_[start].children.size() == 1)
        start = nodes_[start].children.begin()->second;
    std::vector<FolderGroup> groups;
    const Node& top = nodes_[start];
    if (top.own_files > 0)
        groups.push_back(FolderGroup{path_of(start), true, top.own_files, top.own_bytes, {}});
    for (const auto& [name, child] : top.children) {
        size_t g = gathered(child);
        groups.push_back(
            FolderGroup{path_of(g), false, nodes_[g].files, nodes_[g].bytes, cache_of(g)});
    }
    std::sort(groups.begin(), groups.end(), [](const FolderGroup& a, const FolderGroup& b) {
        if (a.files != b.files)
            return a.files > b.files;
        if (a.bytes != b.bytes)
            return a.bytes > b.bytes;
        return a.path < b.path;
    });
    size_t shown = groups.size() <= max_shown + 1 ? groups.size() : max_shown;
    pick.shown.assign(groups.begin(), groups.begin() + static_cast<ptrdiff_t>(shown));
    pick.rest_files = files_;
    pick.rest_bytes = bytes_;
    for (const FolderGroup& g : pick.shown) {
        pick.rest_files -= g.files;
        pick.rest_bytes -= g.bytes;
    }
    return pick;
}

}  // namespace frontend
