/*
 * Splits an image entry at its partition suffix; whatever fails a check comes back whole with
 * partition 0.
 */
#include "platform/linux/fat/image_ref.h"

#include <unistd.h>

namespace fat {

constexpr size_t kMaxPartitionDigits = 3;

ImageRef parse_image_ref(const std::string& entry)
{
    // The last '@' counts: "a@b@2" gives "a@b" and 2, unless a file "a@b@2" exists.
    size_t at = entry.rfind('@');
    if (at == std::string::npos || at == 0 || access(entry.c_str(), F_OK) == 0)
        return ImageRef{entry, 0};
    std::string digits = entry.substr(at + 1);
    // Three digits keep n at 999 or less, so the sum below cannot overflow.
    if (digits.empty() || digits.size() > kMaxPartitionDigits)
        return ImageRef{entry, 0};
    unsigned n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return ImageRef{entry, 0};
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    if (n == 0)
        return ImageRef{entry, 0};
    return ImageRef{entry.substr(0, at), n};
}

}  // namespace fat
