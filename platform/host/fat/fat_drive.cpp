// A drive read from a FAT image file or block device: the DOS services'
// drive abstraction over the FAT reader. The image is opened read-only,
// mounted at the first service that touches the drive, and never written.
// Reader failures are translated here: device errors go to the hook, a
// damaged structure or a missing entry is an ordinary failure.

#include <string.h>

#include "platform/host/drive/drive.h"
#include "platform/host/drive/reasons.h"
#include "platform/host/fat/fat_outside.h"
#include "platform/host/fat/image_ref.h"
#include "platform/host/fat/volume.h"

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
        out->ft_tsec = time_ & 0x1F;
        out->ft_min = (time_ >> 5) & 0x3F;
        out->ft_hour = time_ >> 11;
        out->ft_day = date_ & 0x1F;
        out->ft_month = (date_ >> 5) & 0x0F;
        out->ft_year = date_ >> 9;
        return true;
    }

  private:
    uint16_t time_;
    uint16_t date_;
};

class FatDrive : public Drive {
  public:
    explicit FatDrive(const std::string& image) : ref_(fat::parse_image_ref(image)) {}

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

    bool find_subdir(const DirPath& dir, const char name[11], DirLevel* out) override
    {
        fat::Entry e;
        uint32_t cluster = 0;
        if (!succeeded(volume_.lookup(cluster_of(dir), bytes(name), &e)) ||
            !succeeded(volume_.directory_of(e, &cluster)))
            return false;
        *out = DirLevel{e.name, std::string(), cluster};
        return true;
    }

    bool find_first(const DirPath& dir, ffblk* rec) override
    {
        fat::Search s;
        fat::Entry e;
        const uint8_t* r = bytes(rec->ff_reserved);
        if (!succeeded(
                volume_.find_first(cluster_of(dir), r + kSearchTemplate, r[kSearchAttrib], &s, &e)))
            return false;
        fill(s, e, rec);
        return true;
    }

    bool find_next(ffblk* rec) override
    {
        fat::Search s;
        fat::Entry e;
        fat::unpack_search(rec->ff_reserved, &s);
        if (!succeeded(volume_.find_next(&s, &e)))
            return false;
        fill(s, e, rec);
        return true;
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

    // The found entry into the record, and the search's new position into
    // its reserved bytes (the drive byte stays the caller's).
    static void fill(const fat::Search& s, const fat::Entry& e, ffblk* rec)
    {
        fat::pack_search(s, rec->ff_reserved);
        rec->ff_attrib = e.attr;
        rec->ff_ftime = e.time;
        rec->ff_fdate = e.date;
        rec->ff_fsize = e.size;
        memcpy(rec->ff_name, e.name, sizeof rec->ff_name);
    }

    fat::ImageRef ref_;  // the image and the partition to take
    fat::Volume volume_;
    bool mounted_ = false;
    LongPrefix long_prefix_;  // outside_path's directory last asked about
};

}  // namespace

std::unique_ptr<Drive> make_image_drive(const std::string& image)
{
    return std::make_unique<FatDrive>(image);
}

}  // namespace dos::host
