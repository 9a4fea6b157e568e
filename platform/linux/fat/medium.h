// The one door through which the reader reaches an image: sectors read at
// an LBA with pread from a file or block device opened read-only. Host
// failures become DOS device errors here and nowhere else.
#pragma once

#include <stdint.h>

#include "platform/linux/fat/status.h"

namespace fat {

class Medium {
  public:
    Medium() = default;
    ~Medium();
    Medium(const Medium&) = delete;
    Medium& operator=(const Medium&) = delete;

    // Opens the image read-only, without moving its access time where the
    // kernel allows that. A path that cannot be opened is a drive without a
    // medium (not ready).
    Status open(const char* path);

    // Reads from an fd the caller keeps open (and closes) itself.
    void attach(int fd);

    // Where the volume starts, in bytes, and its sector size; LBAs given
    // to read() count from there in those sectors.
    void set_window(uint64_t base_bytes, uint32_t sector_size);

    // The bytes the image really holds, whatever its boot sector claims:
    // the size of a file, the capacity of a block device; kUnknownSize for
    // anything else.
    static constexpr uint64_t kUnknownSize = ~uint64_t{0};
    uint64_t size_bytes() const;

    // Reads count sectors at lba into buf. A read that ends early (past the
    // end of a truncated image) is sector not found; an I/O error of the
    // host is a read fault. area says what the sectors hold.
    Status read(uint64_t lba, uint32_t count, uint8_t* buf, Area area) const;

  private:
    void close();

    int fd_ = -1;                 // the image, O_RDONLY
    bool owns_fd_ = false;        // opened by open(), closed by us
    uint64_t base_bytes_ = 0;     // offset of the volume in the image
    uint32_t sector_size_ = 512;  // bytes per sector of read()
};

}  // namespace fat
