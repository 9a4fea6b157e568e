// Small text helpers of the main module. Case changes touch only the ASCII
// letters, whatever byte the code page has there.
#pragma once

#include <stdint.h>

inline char ascii_upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline char ascii_lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Drive number (0 = A) of a letter; any other byte gives its code minus 65.
inline int16_t drive_of(char letter)
{
    return static_cast<int16_t>(static_cast<uint8_t>(ascii_upper(letter)) - 'A');
}
