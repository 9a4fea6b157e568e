// Host paths of the entries that a search found, for the host's list of
// changed files: the record holds only the short name, so the name is
// looked up in the directory's listing, through an index of its short
// names kept for the directory last asked about. A list asks for every
// changed file of a directory in turn, and each look-up costs one status
// call and one hash probe.
#include <string.h>

#include <string>
#include <unordered_map>

#include "platform/common/dos_names.h"
#include "platform/host/hostdir/host_drive.h"
#include "platform/host/hostdir/listing_pool.h"

namespace dos::host {

struct NameIndex {
    DirStamp stamp;                                   // the directory when it was indexed
    std::unordered_map<std::string, size_t> by_name;  // 11-byte short name: entry's index
};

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
        auto index = std::make_shared<NameIndex>();
        index->stamp = listing->stamp;
        for (size_t i = 0; i < listing->entries.size(); i++)
            index->by_name.emplace(std::string(listing->entries[i].name11, 11), i);
        name_index_ = std::move(index);
    }
    auto it = name_index_->by_name.find(std::string(name11, 11));
    // The same stamp is the same listing, entry for entry; the name is
    // checked all the same before it is trusted.
    if (it == name_index_->by_name.end() || it->second >= listing->entries.size())
        return {};
    const HostEntry& e = listing->entries[it->second];
    if (memcmp(e.name11, name11, 11) != 0 || e.name_at == 0)
        return {};
    if (path.back() != '/')
        path += '/';
    return path + listing->host_name(e);
}

}  // namespace dos::host
