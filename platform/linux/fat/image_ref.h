// How a drive map names a FAT image: a path to an image file or block
// device, optionally followed by "@N" to take partition N of a partitioned
// image (1 to 4 primary, 5 and up logical), as in C=/srv/disk.img@2.
// Without the suffix the drive takes a superfloppy image, or else the
// first FAT partition of its partition table.
#pragma once

#include <string>

namespace fat {

struct ImageRef {
    std::string path;
    unsigned partition;  // 0: superfloppy or the first FAT partition
};

// Splits a trailing "@N" (N of 1 to 3 decimal digits, not 0) off the path.
// A path that ends otherwise, or that names an existing file as it
// stands, is taken whole, "@" and all.
ImageRef parse_image_ref(const std::string& entry);

}  // namespace fat
