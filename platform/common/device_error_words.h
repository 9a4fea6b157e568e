// What DOS's device-error codes say, in the words the host programs'
// messages use.
#pragma once

#include <stdint.h>

namespace dos {

inline const char* device_error_words(int16_t code)
{
    switch (code) {
    case 2:
        return "not ready";
    case 7:
        return "unknown medium";
    case 8:
        return "sector not found";
    case 11:
        return "read fault";
    case 12:
        return "general failure";
    default:
        return "device error";
    }
}

}  // namespace dos
