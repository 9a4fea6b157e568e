// The drive abstraction behind the DOS services. Every mapped drive letter
// is a Drive; the services above it (paths, current directories, searches,
// open files, device errors) are the same for every kind of drive.
//
// What a drive implements:
// - check_medium(): throws DeviceError when the medium cannot be read (a
//   missing root directory or image: code 2, not ready). Every service that
//   touches the drive calls it first, and again on each retry; findnext and
//   getftime do not, so their methods check what they need themselves.
// - find_subdir(): one step of a path, a subdirectory of `dir` by its
//   11-byte name. The services handle "." and ".." themselves.
// - find_first()/find_next(): a search. The caller has filled ff_reserved[0]
//   (drive number + 1), [1..11] (the name template) and [12] (the search
//   attribute); bytes 13 to 20 belong to the drive (DOS keeps the entry
//   index and the directory's cluster there), so a search lives wholly in
//   its ffblk. A FAT drive needs no memory per search; the host-directory
//   drive keeps a bounded pool of listings (listing_pool.h).
// - open(): a regular file of `dir`, read only, for its last-write time.
// Every method may throw DeviceError; ordinary failures (no such entry, no
// permission) return false or null. Names are the 11-byte, space-padded,
// upper-case form ("README  TXT"); templates may hold '?'.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace dos::host {

// A device error met by a drive: the code that the device-error hook gets
// (2 not ready, 8 sector not found, 11 read fault, 12 general failure) and
// the disk area it hit (0 system area, 1 FAT, 2 directory, 3 data).
struct DeviceError {
    int16_t code;
    uint8_t area = 0;
};

// One directory of a path below a drive's root.
struct DirLevel {
    std::string name;       // short name as DOS shows it, "WORK" or "MYDOCU~1"
    std::string host_name;  // host-directory drives: the name on the host
    uint32_t cluster = 0;   // FAT drives: the directory's first cluster
};

// A directory as the list of its levels below the root; empty is the root.
using DirPath = std::vector<DirLevel>;

// A file opened read only; all that is ever asked of it is its date.
class File {
  public:
    virtual ~File() = default;
    // Fills the last-write date and time; false when it cannot be read.
    virtual bool last_write(ftime* out) = 0;
};

class Drive {
  public:
    virtual ~Drive() = default;
    virtual void check_medium() = 0;
    virtual bool find_subdir(const DirPath& dir, const char name[11], DirLevel* out) = 0;
    virtual bool find_first(const DirPath& dir, ffblk* rec) = 0;
    virtual bool find_next(ffblk* rec) = 0;
    virtual std::unique_ptr<File> open(const DirPath& dir, const char name[11]) = 0;
};

// A drive read from a FAT image file or block device (image_drive.cpp).
std::unique_ptr<Drive> make_image_drive(const std::string& image);

// Little-endian fields inside ff_reserved.
inline uint16_t get16(const char* p)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | static_cast<uint8_t>(p[1]) << 8);
}
inline uint32_t get32(const char* p)
{
    return get16(p) | static_cast<uint32_t>(get16(p + 2)) << 16;
}
inline void put16(char* p, uint16_t v)
{
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}
inline void put32(char* p, uint32_t v)
{
    put16(p, static_cast<uint16_t>(v & 0xFFFF));
    put16(p + 2, static_cast<uint16_t>(v >> 16));
}

// Offsets in ff_reserved that every drive shares.
constexpr int kSearchDrive = 0;     // drive number + 1; 0: no search
constexpr int kSearchTemplate = 1;  // 11-byte name template
constexpr int kSearchAttrib = 12;   // search attribute
constexpr int kSearchPrivate = 13;  // 8 bytes of the drive's own

}  // namespace dos::host
