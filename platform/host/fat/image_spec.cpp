/*
 * Divides an image spec at its last "@" into path and partition number; text that fails a check
 * stays whole with partition 0.
 */
#include "platform/host/fat/image_spec.h"

#include <unistd.h>

namespace fat {

constexpr size_t kMaxPartitionDigits = 3;

ImageSpec parse_image_spec(const std::string& spec)
{
    size_t at = spec.rfind('@');
    // An existing file named "disk@2" keeps its full name here, before the suffix could be cut off
    // as partition 2 of "disk".
    if (at == std::string::npos || at == 0 || access(spec.c_str(), F_OK) == 0)
        return ImageSpec{spec, 0};
    std::string digits = spec.substr(at + 1);
    if (digits.empty() || digits.size() > kMaxPartitionDigits)
        return ImageSpec{spec, 0};
    unsigned n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return ImageSpec{spec, 0};
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    // "@0" and "@000" stay part of the path, since partition 0 is the result for a spec without a
    // number.
    if (n == 0)
        return ImageSpec{spec, 0};
    return ImageSpec{spec.substr(0, at), n};
}

}  // namespace fat
