#include "platform/linux/fat/fat_outside.h"

#include "platform/common/dos_names.h"

namespace dos::host {
namespace {

// The long name of the entry in slot `index` of dir, else its short name.
std::string long_or_short(fat::Volume& volume, uint32_t dir, uint32_t index, const char* short_name)
{
    std::string name;
    if (index != 0xFFFF && volume.long_name(dir, index, &name).is_ok() && !name.empty())
        return name;
    return short_name;
}

// The long name of a level of a path: its entry is looked up again by its
// short name in the level above, where the search gives its slot.
std::string level_name(fat::Volume& volume, uint32_t parent, const DirLevel& level)
{
    uint8_t tmpl[fat::kNameBytes];
    fat::Search s;
    fat::Entry e;
    constexpr uint8_t kAnyKind = fat::kAttrHidden | fat::kAttrSystem | fat::kAttrDirectory;
    if (!dos::parse_name11(level.name, false, reinterpret_cast<char*>(tmpl)) ||
        !volume.find_first(parent, tmpl, kAnyKind, &s, &e).is_ok() || s.index == 0)
        return level.name;
    return long_or_short(volume, s.dir_cluster, s.index - 1u, e.name);
}

}  // namespace

std::string fat_outside_path(fat::Volume& volume, LongPrefix* cache, const DirPath& dir,
                             const ffblk* found)
{
    std::vector<uint32_t> clusters;
    for (const DirLevel& level : dir)
        clusters.push_back(level.cluster);
    if (!cache->valid || cache->clusters != clusters) {
        std::string text;
        uint32_t parent = volume.root();
        for (const DirLevel& level : dir) {
            text += level_name(volume, parent, level) + "\\";
            parent = level.cluster;
        }
        *cache = LongPrefix{true, std::move(clusters), std::move(text)};
    }
    if (!found) {
        std::string text = cache->text;
        if (!text.empty())
            text.pop_back();
        return text;
    }
    // The search stands just past the entry it found.
    fat::Search s;
    fat::unpack_search(found->ff_reserved, &s);
    if (s.index == 0)
        return {};
    return cache->text + long_or_short(volume, s.dir_cluster, s.index - 1u, found->ff_name);
}

}  // namespace dos::host
