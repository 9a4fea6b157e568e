// Host paths of the entries that a search found, for the host's list of
// changed files: the record holds only the short name, so the name is
// looked up in the directory's listing, through an index of its short
// names kept for the directory last asked about. A list asks for every
// changed file of a directory in turn, in the directory's order, and each
// look-up costs a comparison or two, a hash probe when asked out of turn.
#include <string.h>

#include <string>
#include <unordered_map>

#include "platform/common/dos_names.h"
#include "platform/linux/hostdir/host_drive.h"

namespace dos::host {

struct NameIndex {
    DirStamp stamp;                                   // the directory when it was indexed
    size_t next = 0;                                  // the entry after the last one asked for
    bool mapped = false;                              // by_name is filled
    std::unordered_map<std::string, size_t> by_name;  // 11-byte short name: entry's index
};

// The entry of `listing` named `name11`, or entries.size(). A walk asks for
// the entries in their order: the few after the last one asked for are
// looked at first, and the map is made only for a name asked out of turn.
static size_t find_entry(const Listing& listing, NameIndex* index, const char* name11)
{
    const size_t n = listing.entries.size();
    for (size_t k = index->next; k < n && k < index->next + 4; k++) {
        if (memcmp(listing.entries[k].name11, name11, 11) == 0) {
            index->next = k + 1;
            return k;
        }
    }
    if (!index->mapped) {
        for (size_t i = 0; i < n; i++)
            index->by_name.emplace(std::string(listing.entries[i].name11, 11), i);
        index->mapped = true;
    }
    auto it = index->by_name.find(std::string(name11, 11));
    if (it == index->by_name.end())
        return n;
    index->next = it->second + 1;
    return it->second;
}

std::string HostDrive::outside_path(const DirPath& dir, const ffblk* found)
{
    std::string path = host_path(dir);
    if (!found)
        return path;
    char name11[11];
    const Listing* listing = names_of(dir);
    if (!listing || !parse_name11(found->ff_name, false, name11))
        return {};
    if (!name_index_ || !(name_index_->stamp == listing->stamp)) {
        name_index_ = std::make_shared<NameIndex>();
        name_index_->stamp = listing->stamp;
    }
    // The same stamp is the same listing, entry for entry; the name is
    // checked all the same before it is trusted.
    size_t at = find_entry(*listing, name_index_.get(), name11);
    if (at >= listing->entries.size())
        return {};
    const HostEntry& e = listing->entries[at];
    if (memcmp(e.name11, name11, 11) != 0 || e.name_at == 0)
        return {};
    if (path.back() != '/')
        path += '/';
    return path + listing->host_name(e);
}

}  // namespace dos::host
