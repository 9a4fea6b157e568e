// A drive read from a FAT image file or block device: the DOS services'
// drive abstraction over the FAT reader. The image is opened read-only,
// mounted at the first service that touches the drive, and never written.
// Reader failures are translated here: device errors go to the hook, a
// damaged structure or a missing entry is an ordinary failure.

#include <stddef.h>
#include <string.h>

#include <algorithm>

#include "platform/common/dos_names.h"
#include "platform/linux/drive/drive.h"
#include "platform/linux/fat/fat_outside.h"
#include "platform/linux/fat/image_ref.h"
#include "platform/linux/fat/volume.h"
#include "platform/linux/packing/host_time.h"
#include "platform/linux/report/reasons.h"

namespace dos::host {
namespace {

// Throws the reader's device error for the hook; true for success, false
// for an ordinary failure.
bool succeeded(const fat::Status& s)
{
    if (s.is_device_error())
        throw DeviceError{s.code(), static_cast<uint8_t>(s.area())};
    return s.is_ok();
}

// The entry's last-write words, read when the file was opened.
class FatFile : public File {
  public:
    FatFile(uint16_t time, uint16_t date) : time_(time), date_(date) {}

    bool last_write(ftime* out) override
    {
        unpack_ftime(time_, date_, out);
        return true;
    }

  private:
    uint16_t time_;
    uint16_t date_;
};

// The directory of the last search begun, by its levels, so that a search
// going on (which holds only its directory's cluster) can name an entry
// it passes over. A walk's next search lies mostly one level below or
// above the last, so following it costs a step or two; and since the
// drive enters each directory by one path only, a level's cluster tells
// its whole path.
class SearchedPath {
  public:
    void follow(const DirPath& dir)
    {
        size_t common = std::min(dir.size(), levels_.size());
        while (common > 0 && levels_[common - 1].cluster != dir[common - 1].cluster)
            common--;
        levels_.resize(common);
        levels_.insert(levels_.end(), dir.begin() + static_cast<ptrdiff_t>(common), dir.end());
    }

    // The path of the directory at `cluster`: the root, or a level of the
    // last search's path; false when it is neither.
    bool path_of(uint32_t cluster, uint32_t root, DirPath* out) const
    {
        if (cluster == root) {
            out->clear();
            return true;
        }
        for (size_t i = levels_.size(); i-- > 0;) {
            if (levels_[i].cluster == cluster) {
                out->assign(levels_.begin(), levels_.begin() + static_cast<ptrdiff_t>(i) + 1);
                return true;
            }
        }
        return false;
    }

  private:
    DirPath levels_;
};

class FatDrive : public Drive {
  public:
    explicit FatDrive(const std::string& image) : mapped_(image), ref_(fat::parse_image_ref(image))
    {
    }

    // Mounts the volume when it is not yet: an image that is missing, that
    // cannot be read, or that holds no FAT volume fails every time it is
    // touched, as a drive whose medium is missing or unreadable does.
    void check_medium() override
    {
        if (!mounted_) {
            fat::Status s = volume_.open(ref_.path.c_str(), ref_.partition);
            if (s.is_device_error())
                note_image_problem(ref_.path, ref_.partition, s.code());
            mounted_ = succeeded(s);
        }
    }

    // A directory that is already on the path (a damaged entry naming its
    // own directory or an ancestor) is no subdirectory: entering it would
    // make the path, and a walk, endless.
    // A damaged subdirectory is noted for the run's messages: its files
    // are missing from a list.
    bool find_subdir(const DirPath& dir, const char name[11], DirLevel* out) override
    {
        fat::Entry e;
        uint32_t cluster = 0;
        fat::Status s = volume_.subdirectory(cluster_of(dir), bytes(name), &e, &cluster);
        if (s.kind() == fat::Status::Kind::kDamaged) {
            char shown_name[13];
            short_from_name11(name, shown_name);
            note_passed_over(where(dir) + (dir.empty() ? "" : "\\") + shown_name,
                             "cannot be entered: the image's entries for it are damaged");
        }
        if (!succeeded(s) || !shown(e) || on_path(dir, cluster))
            return false;
        *out = DirLevel{e.name, std::string(), cluster};
        return true;
    }

    // A directory whose chain of clusters loops or leaves the volume cannot
    // be searched; that is noted for the run's messages.
    bool find_first(const DirPath& dir, ffblk* rec) override
    {
        fat::Search s;
        fat::Entry e;
        const uint8_t* r = bytes(rec->ff_reserved);
        searched_.follow(dir);
        fat::Status st =
            volume_.find_first(cluster_of(dir), r + kSearchTemplate, r[kSearchAttrib], &s, &e);
        if (st.kind() == fat::Status::Kind::kDamaged)
            note_passed_over(where(dir), "cannot be searched: its chain of clusters is damaged");
        if (!succeeded(st))
            return false;
        return next_shown(&s, &e, rec);
    }

    bool find_next(ffblk* rec) override
    {
        fat::Search s;
        fat::Entry e;
        fat::unpack_search(rec->ff_reserved, &s);
        if (!succeeded(volume_.find_next(&s, &e)))
            return false;
        return next_shown(&s, &e, rec);
    }

    std::unique_ptr<File> open(const DirPath& dir, const char name[11]) override
    {
        fat::Entry e;
        if (!succeeded(volume_.lookup(cluster_of(dir), bytes(name), &e)) ||
            (e.attr & fat::kAttrDirectory))
            return nullptr;
        return std::make_unique<FatFile>(e.time, e.date);
    }

    std::string outside_path(const DirPath& dir, const ffblk* found) override
    {
        return fat_outside_path(volume_, &long_prefix_, dir, found);
    }

  private:
    static const uint8_t* bytes(const char* p) { return reinterpret_cast<const uint8_t*>(p); }

    uint32_t cluster_of(const DirPath& dir) const
    {
        return dir.empty() ? volume_.root() : dir.back().cluster;
    }

    // A directory of the image as the run's messages name it: the image as
    // the drive map gives it, then the path with the image's long names.
    std::string where(const DirPath& dir)
    {
        return mapped_ + ":\\" + fat_outside_path(volume_, &long_prefix_, dir, nullptr);
    }

    bool on_path(const DirPath& dir, uint32_t cluster) const
    {
        if (cluster == volume_.root())
            return true;
        for (const DirLevel& level : dir)
            if (level.cluster == cluster)
                return true;
        return false;
    }

    // Whether a search shows the entry: not when its name is none that DOS
    // could have stored ("A:", "\", control bytes), which a program would
    // take for a path or print as garbage. A volume label is no file name
    // and shows as it stands.
    static bool shown(const fat::Entry& e)
    {
        return (e.attr & fat::kAttrVolume) ||
               name11_is_storable(reinterpret_cast<const char*>(e.raw_name));
    }

    // Why a change of directory by the entry's name would not reach this
    // very entry, as it must for a directory that a search shows; null
    // when it does. An earlier entry may have the same name in DOS's
    // upper-case form: a damaged directory can hold "SUB", "sub" and a
    // second "SUB"; a walk would enter the first of them for each, and k
    // such names on each level make k^14 visits.
    const char* unreached(const fat::Search& s, const fat::Entry& e)
    {
        char name11[11];
        if (!parse_name11(e.name, false, name11) || memcmp(name11, e.raw_name, 11) != 0)
            return "its name is stored in a form (lower case, a blank within) by which a change "
                   "of directory does not reach it";
        bool first = false;
        if (!succeeded(volume_.first_of_name(s, e, &first)) || !first)
            return "an earlier entry of its directory has its name, and a change of directory by "
                   "the name leads there";
        return nullptr;
    }

    // Fills the record with the search's entry *e, or with the next one
    // that is shown. Each entry passed over is noted: whatever it is, a
    // changed file or a directory with everything below it, the list
    // lacks it.
    bool next_shown(fat::Search* s, fat::Entry* e, ffblk* rec)
    {
        for (;;) {
            bool dir = e->attr & fat::kAttrDirectory;
            const char* why = nullptr;
            if (!shown(*e))
                why = "its name holds bytes that no DOS name may hold";
            else if (dir)
                why = unreached(*s, *e);
            if (!why)
                break;
            note_passed_over(entry_where(s->dir_cluster, e->name),
                             std::string(dir ? "a directory entry passed over with everything "
                                               "below it: "
                                             : "an entry passed over: ") +
                                 why);
            if (!succeeded(volume_.find_next(s, e)))
                return false;
        }
        fill(*s, *e, rec);
        return true;
    }

    // An entry of the directory at `cluster` as the run's messages name
    // it: that directory (as a recent search reached it) and the entry's
    // 8.3 name, which is all such an entry has.
    std::string entry_where(uint32_t cluster, const char* name)
    {
        DirPath dir;
        if (!searched_.path_of(cluster, volume_.root(), &dir))
            return mapped_ + ":\\...\\" + name;
        std::string at = where(dir);
        return at + (dir.empty() ? "" : "\\") + name;
    }

    // The found entry into the record, and the search's new position into
    // its reserved bytes (the drive byte stays the caller's).
    static void fill(const fat::Search& s, const fat::Entry& e, ffblk* rec)
    {
        fat::pack_search(s, rec->ff_reserved);
        fill_found(rec, e.attr, e.time, e.date, e.size, e.name);
    }

    std::string mapped_;  // the image as the drive map names it
    fat::ImageRef ref_;   // the image and the partition to take
    fat::Volume volume_;
    bool mounted_ = false;
    LongPrefix long_prefix_;  // outside_path's directory last asked about
    SearchedPath searched_;   // the directory of the last search begun, for find_next's notes
};

}  // namespace

std::unique_ptr<Drive> make_image_drive(const std::string& image)
{
    return std::make_unique<FatDrive>(image);
}

}  // namespace dos::host
