#include "platform/linux/fat/volume.h"

#include "platform/common/dos_names.h"
#include "platform/linux/fat/mbr.h"
#include "platform/linux/packing/le.h"

namespace fat {

// Offsets in ff_reserved of a search's state.
constexpr int kSearchTemplate = 0x01;     // 11 bytes
constexpr int kSearchAttr = 0x0C;         // 8-bit
constexpr int kSearchIndex = 0x0D;        // 16-bit
constexpr int kSearchClusterLow = 0x0F;   // 16-bit
constexpr int kSearchClusterHigh = 0x11;  // 16-bit, FAT32's upper half
constexpr int kSearchUnused = 0x13;       // 2 bytes, kept zero
// A directory holds at most 65536 entries (the index is a word); the last
// index value marks a search that has run off the end.
constexpr uint32_t kMaxDirEntries = 0x10000;
constexpr uint16_t kIndexExhausted = 0xFFFF;
constexpr uint8_t kAttrAnyKind = kAttrHidden | kAttrSystem | kAttrDirectory;

static bool same_name(const uint8_t a[kNameBytes], const uint8_t b[kNameBytes])
{
    for (int i = 0; i < kNameBytes; i++)
        if (a[i] != b[i])
            return false;
    return true;
}

void pack_search(const Search& s, char reserved[kSearchStateBytes])
{
    for (int i = 0; i < kNameBytes; i++)
        reserved[kSearchTemplate + i] = static_cast<char>(s.name_template[i]);
    reserved[kSearchAttr] = static_cast<char>(s.attr);
    le::put_le16(reserved + kSearchIndex, s.index);
    le::put_le16(reserved + kSearchClusterLow, static_cast<uint16_t>(s.dir_cluster & 0xFFFF));
    le::put_le16(reserved + kSearchClusterHigh, static_cast<uint16_t>(s.dir_cluster >> 16));
    reserved[kSearchUnused] = 0;
    reserved[kSearchUnused + 1] = 0;
}

void unpack_search(const char reserved[kSearchStateBytes], Search* s)
{
    const uint8_t* r = reinterpret_cast<const uint8_t*>(reserved);
    for (int i = 0; i < kNameBytes; i++)
        s->name_template[i] = r[kSearchTemplate + i];
    s->attr = r[kSearchAttr];
    s->index = le::le16(r + kSearchIndex);
    s->dir_cluster = le::le16(r + kSearchClusterLow) |
                     static_cast<uint32_t>(le::le16(r + kSearchClusterHigh)) << 16;
}

// How many links of a chain can matter to a directory search. A directory
// is read no further than its 65536th entry, and a chain of distinct
// clusters is never longer than the clusters that the medium really holds,
// whatever the boot sector claims: past those, a chain either loops or
// leads out of the image, where a read fails with "sector not found"
// before any cluster comes twice. A sparse image can claim 268 million
// clusters and hold a dozen.
static uint32_t chain_limit(const Geometry& g, uint64_t medium_bytes, uint64_t base)
{
    uint64_t cluster = g.cluster_bytes();
    uint64_t limit = g.cluster_count;
    uint64_t dir_max = (uint64_t{kMaxDirEntries} * kDirEntryBytes + cluster - 1) / cluster;
    if (dir_max < limit)
        limit = dir_max;
    if (medium_bytes != Medium::kUnknownSize) {
        uint64_t data = base + static_cast<uint64_t>(g.data_start) * g.bytes_per_sector;
        uint64_t held = medium_bytes > data ? (medium_bytes - data + cluster - 1) / cluster : 0;
        if (held < limit)
            limit = held;
    }
    return limit == 0 ? 1 : static_cast<uint32_t>(limit);
}

Status Volume::open(const char* path, unsigned partition)
{
    mounted_ = false;
    Status s = medium_.open(path);
    if (!s.is_ok())
        return s;
    return mount(partition);
}

Status Volume::attach(int fd, unsigned partition)
{
    mounted_ = false;
    medium_.attach(fd);
    return mount(partition);
}

// Finds the boot sector (at sector 0 of a superfloppy, or at the start of
// the chosen partition) and takes the volume's layout from it.
Status Volume::mount(unsigned partition)
{
    dir_buf_valid_ = false;
    blocks_.clear();
    memo_.valid = false;
    for (ChainHint& h : hints_)
        h.start = 0;
    medium_.set_window(0, kMbrSectorBytes);
    Status s = medium_.read(0, 1, dir_buf_, Area::kDos);
    if (!s.is_ok())
        return s;
    uint64_t base = 0;
    // A superfloppy's boot sector may carry a partition table of its own
    // (mkfs.fat writes one spanning the disk), so a valid BPB at sector 0
    // wins unless a partition was asked for.
    if (partition != 0 || !parse_bpb(dir_buf_, &g_)) {
        uint64_t start = 0;
        s = find_partition(medium_, partition, &start);
        if (!s.is_ok())
            return s;
        base = start * kMbrSectorBytes;
        medium_.set_window(base, kMbrSectorBytes);
        s = medium_.read(0, 1, dir_buf_, Area::kDos);
        if (!s.is_ok())
            return s;
        if (!parse_bpb(dir_buf_, &g_))
            return Status::device_error(kErrUnknownMedia, Area::kDos);
    }
    medium_.set_window(base, g_.bytes_per_sector);
    fat_.reset(&medium_, &g_);
    blocks_.reset(&medium_, &g_);
    chain_limit_ = chain_limit(g_, medium_.size_bytes(), base);
    s = check_readable();
    if (!s.is_ok())
        return s;
    mounted_ = true;
    return Status::ok();
}

// An image cut short after its boot sector has neither FAT nor root: it is
// a disk that cannot be read, not an empty one. The first sector of each
// must be there before the volume counts as mounted.
Status Volume::check_readable()
{
    Status s = medium_.read(g_.reserved_sectors, 1, dir_buf_, Area::kFat);
    if (!s.is_ok())
        return s;
    uint64_t root_lba =
        g_.type == FatType::kFat32
            ? g_.data_start + static_cast<uint64_t>(g_.root_cluster - 2) * g_.sectors_per_cluster
            : g_.root_dir_start;
    return medium_.read(root_lba, 1, dir_buf_, Area::kRoot);
}

// The cluster `ordinal` links after start. not_found when the chain ends
// sooner; a chain longer than the volume has clusters is a loop.
Status Volume::cluster_at(uint32_t start, uint32_t ordinal, uint32_t* cluster)
{
    if (start < 2 || start > g_.last_cluster())
        return Status::damaged();
    if (ordinal >= g_.cluster_count)
        return Status::damaged();
    ChainHint* best = nullptr;
    for (ChainHint& h : hints_)
        if (h.start == start && h.ordinal <= ordinal && (!best || h.ordinal > best->ordinal))
            best = &h;
    uint32_t c = best ? best->cluster : start;
    uint32_t k = best ? best->ordinal : 0;
    while (k < ordinal) {
        uint32_t next = 0;
        Status s = fat_.next(c, &next);
        if (!s.is_ok())
            return s;
        if (next == 0)
            return Status::not_found();
        c = next;
        k++;
    }
    if (!best) {
        best = &hints_[next_hint_];
        next_hint_ = (next_hint_ + 1) % kHints;
    }
    *best = ChainHint{start, ordinal, c};
    *cluster = c;
    return Status::ok();
}

// Follows the chain of a directory before a search starts, so that a loop
// or a link out of range fails the search before it returns any entry
// twice. Loops are found by Brent's method: the tortoise waits where the
// hare stood after 1, 3, 7, 15 ... links, and the hare meets it once the
// tortoise is inside the loop and a run is as long as the loop. A loop
// within the first chain_limit_ links is thus met within 3 x chain_limit_
// links (+2); what lies beyond that no search reaches. The cost is a few
// thousand FAT lookups at most, held in the FAT's sector cache.
Status Volume::check_chain(uint32_t start)
{
    if (start < 2 || start > g_.last_cluster())
        return Status::damaged();
    uint32_t hare = start;
    uint32_t tortoise = start;
    uint64_t run = 0;
    uint64_t power = 1;
    uint64_t max_links = 3 * static_cast<uint64_t>(chain_limit_) + 2;
    for (uint64_t links = 0; links < max_links; links++) {
        uint32_t next = 0;
        Status s = fat_.next(hare, &next);
        if (!s.is_ok() || next == 0)
            return s;
        hare = next;
        if (hare == tortoise)
            return Status::damaged();
        if (++run == power) {
            tortoise = hare;
            power *= 2;
            run = 0;
        }
    }
    return Status::ok();
}

// The sector that holds slot `index` of directory dir.
Status Volume::slot_sector(uint32_t dir, uint32_t index, uint64_t* lba, Area* area)
{
    uint64_t byte = static_cast<uint64_t>(index) * kDirEntryBytes;
    if (dir == kFixedRoot) {
        if (g_.type == FatType::kFat32)
            return Status::damaged();
        if (index >= g_.root_entries)
            return Status::not_found();
        *lba = g_.root_dir_start + byte / g_.bytes_per_sector;
        *area = Area::kRoot;
        return Status::ok();
    }
    uint32_t cluster = 0;
    Status s = cluster_at(dir, static_cast<uint32_t>(byte / g_.cluster_bytes()), &cluster);
    if (!s.is_ok())
        return s;
    *lba = g_.data_start + static_cast<uint64_t>(cluster - 2) * g_.sectors_per_cluster +
           byte % g_.cluster_bytes() / g_.bytes_per_sector;
    *area = dir == g_.root_cluster ? Area::kRoot : Area::kData;
    return Status::ok();
}

// Points *raw at the 32 bytes of slot `index` of directory dir: from the
// block that holds it, read whole when it is not held yet. A block that
// cannot be read whole (an image cut short, a bad sector of a device) is
// read a sector at a time, so that a slot can be read just when its own
// sector can.
Status Volume::read_slot(uint32_t dir, uint32_t index, const uint8_t** raw)
{
    uint64_t byte = static_cast<uint64_t>(index) * kDirEntryBytes;
    uint32_t block_bytes = blocks_.block_bytes();
    uint32_t block = static_cast<uint32_t>(byte / block_bytes);
    uint32_t within = static_cast<uint32_t>(byte % block_bytes);
    bool fixed = dir == kFixedRoot;
    const uint8_t* data = nullptr;
    if (!fixed || (g_.type != FatType::kFat32 && index < g_.root_entries))
        data = blocks_.find(dir, block, within);
    if (!data) {
        uint64_t lba = 0;
        Area area = Area::kData;
        Status s = slot_sector(dir, index, &lba, &area);
        if (!s.is_ok())
            return s;
        uint32_t sectors = block_bytes / g_.bytes_per_sector;
        uint32_t first = block * sectors;  // within the block's cluster, or the fixed root
        if (fixed && sectors > g_.root_dir_sectors - first)
            sectors = g_.root_dir_sectors - first;
        uint64_t start = lba - within / g_.bytes_per_sector;
        data = blocks_.load(dir, block, start, sectors, area);
        if (!data)
            return read_slot_sector(lba, area, index, raw);
    }
    *raw = data + within;
    return Status::ok();
}

// Points *raw at the 32 bytes of slot `index` in the sector at lba.
Status Volume::read_slot_sector(uint64_t lba, Area area, uint32_t index, const uint8_t** raw)
{
    if (!dir_buf_valid_ || dir_buf_lba_ != lba) {
        dir_buf_valid_ = false;
        Status s = medium_.read(lba, 1, dir_buf_, area);
        if (!s.is_ok())
            return s;
        dir_buf_valid_ = true;
        dir_buf_lba_ = lba;
    }
    *raw = dir_buf_ + static_cast<uint64_t>(index) * kDirEntryBytes % g_.bytes_per_sector;
    return Status::ok();
}

// Goes on with a search from its index to the next entry that matches,
// passing over deleted slots, long-name entries and whatever the
// attribute or the template rules out.
Status Volume::scan(Search* s, Entry* e)
{
    if (!mounted_)
        return Status::device_error(kErrNotReady, Area::kDos);
    while (s->index != kIndexExhausted) {
        const uint8_t* raw = nullptr;
        Status st = read_slot(s->dir_cluster, s->index, &raw);
        if (!st.is_ok())
            return st;
        Slot slot = decode_entry(raw, g_.type, e);
        // The index stays on an end mark, so a further find next ends too.
        if (slot == Slot::kEnd)
            return Status::not_found();
        s->index++;
        if (slot == Slot::kEntry && dos::search_attr_matches(s->attr, e->attr) &&
            dos::name11_matches(reinterpret_cast<const char*>(s->name_template),
                                reinterpret_cast<const char*>(e->raw_name)))
            return Status::ok();
    }
    return Status::not_found();
}

Status Volume::find_first(uint32_t dir, const uint8_t tmpl[kNameBytes], uint8_t attr, Search* s,
                          Entry* e)
{
    if (!mounted_)
        return Status::device_error(kErrNotReady, Area::kDos);
    if (dir == kFixedRoot)
        dir = root();
    if (dir != kFixedRoot) {
        Status st = check_chain(dir);
        if (!st.is_ok())
            return st;
    }
    for (int i = 0; i < kNameBytes; i++)
        s->name_template[i] = tmpl[i];
    s->attr = attr;
    s->index = 0;
    s->dir_cluster = dir;
    return scan(s, e);
}

Status Volume::find_next(Search* s, Entry* e)
{
    return scan(s, e);
}

Status Volume::lookup(uint32_t dir, const uint8_t name[kNameBytes], Entry* e)
{
    Search s;
    return find_first(dir, name, kAttrAnyKind, &s, e);
}

// An undamaged volume links each directory from one entry of one parent,
// and the directory's ".." names that parent. A damaged one can link a
// directory from several entries or parents, and a walk that enters each
// of them meets the same directories again and again: k such links on
// each of 15 levels make k^14 visits. So a directory is entered only from
// the first entry of dir that names its cluster and only when its ".."
// leads back to dir; each directory is then reached by one path at most.
// A walk asks first_of_name() about the entry just before, and its answer
// saves the lookup here.
Status Volume::subdirectory(uint32_t dir, const uint8_t name[kNameBytes], Entry* e, uint32_t* sub)
{
    if (!mounted_)
        return Status::device_error(kErrNotReady, Area::kDos);
    if (dir == kFixedRoot)
        dir = root();
    bool link_earlier = false;
    Status st = Status::ok();
    if (memo_.valid && memo_.dir == dir && same_name(memo_.entry.raw_name, name)) {
        *e = memo_.entry;
        link_earlier = memo_.link_earlier;
    } else {
        Search s;
        if (!(st = find_first(dir, name, kAttrAnyKind, &s, e)).is_ok())
            return st;
        bool name_earlier = false;
        st = scan_before(dir, static_cast<uint16_t>(s.index - 1), *e, &name_earlier, &link_earlier);
        if (!st.is_ok())
            return st;
    }
    if (!(st = directory_of(*e, sub)).is_ok())
        return st;
    bool back = false;
    if (!(st = links_back_to(*sub, dir, &back)).is_ok())
        return st;
    // A second link is no damage to the directory: its first link enters
    // it. A ".." that names another parent is.
    if (link_earlier)
        return Status::not_found();
    return back ? Status::ok() : Status::damaged();
}

Status Volume::first_of_name(const Search& s, const Entry& e, bool* first)
{
    *first = false;
    if (!mounted_)
        return Status::device_error(kErrNotReady, Area::kDos);
    memo_.valid = false;
    bool name_earlier = false;
    bool link_earlier = false;
    uint16_t index = static_cast<uint16_t>(s.index - 1);
    Status st = scan_before(s.dir_cluster, index, e, &name_earlier, &link_earlier);
    if (!st.is_ok())
        return st;
    // Only the first entry of a name is what a lookup of the name finds.
    *first = !name_earlier;
    memo_ = NameMemo{*first, s.dir_cluster, e, link_earlier};
    return st;
}

// One pass over the slots of dir before `index`: whether an entry there
// has e's name, and whether a directory entry there names e's cluster.
Status Volume::scan_before(uint32_t dir, uint16_t index, const Entry& e, bool* name_earlier,
                           bool* link_earlier)
{
    Search s;
    for (int i = 0; i < kNameBytes; i++)
        s.name_template[i] = '?';
    s.attr = kAttrAnyKind;
    s.index = 0;
    s.dir_cluster = dir;
    *name_earlier = false;
    *link_earlier = false;
    Entry x;
    Status st = Status::ok();
    while ((st = scan(&s, &x)).is_ok() && s.index <= index) {
        if (same_name(x.raw_name, e.raw_name))
            *name_earlier = true;
        if ((x.attr & kAttrDirectory) && x.cluster == e.cluster)
            *link_earlier = true;
    }
    return st.kind() == Status::Kind::kNotFound ? Status::ok() : st;
}

// Whether the ".." entry of directory sub (its second slot) names parent;
// a directory just below the root names it with cluster 0, or on FAT32
// also with the root's own cluster.
Status Volume::links_back_to(uint32_t sub, uint32_t parent, bool* back)
{
    *back = false;
    const uint8_t* raw = nullptr;
    Status st = read_slot(sub, 1, &raw);
    if (st.kind() == Status::Kind::kNotFound || st.kind() == Status::Kind::kDamaged)
        return Status::ok();
    if (!st.is_ok())
        return st;
    Entry e;
    static const uint8_t kDotDot[kNameBytes] = {'.', '.', ' ', ' ', ' ', ' ',
                                                ' ', ' ', ' ', ' ', ' '};
    if (decode_entry(raw, g_.type, &e) != Slot::kEntry || !(e.attr & kAttrDirectory))
        return Status::ok();
    for (int i = 0; i < kNameBytes; i++)
        if (e.raw_name[i] != kDotDot[i])
            return Status::ok();
    *back = parent == root() ? e.cluster == 0 || e.cluster == root() : e.cluster == parent;
    return Status::ok();
}

Status Volume::directory_of(const Entry& e, uint32_t* dir) const
{
    if (!(e.attr & kAttrDirectory))
        return Status::not_found();
    // A ".." entry in a directory just below the root names the root with
    // cluster 0, on FAT32 too.
    if (e.cluster == 0) {
        if (e.raw_name[0] != '.' || e.raw_name[1] != '.')
            return Status::damaged();
        *dir = root();
        return Status::ok();
    }
    if (e.cluster < 2 || e.cluster > g_.last_cluster())
        return Status::damaged();
    *dir = e.cluster;
    return Status::ok();
}

}  // namespace fat
