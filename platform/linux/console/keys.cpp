// Decoding a terminal's key sequences (xterm, VT220, the Linux console and
// rxvt forms) into PC keyboard codes.
#include "platform/linux/console/keys.h"

#include <algorithm>

#include "platform/common/cp437.h"

namespace console::host {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr size_t kLongestSequence = 16;  // longer ones are no key of ours

// PC scan codes of the extended keys.
constexpr uint8_t kShiftTab = 15;
constexpr uint8_t kF1 = 59;  // F1 to F10 are 59 to 68
constexpr uint8_t kHome = 71;
constexpr uint8_t kUp = 72;
constexpr uint8_t kPgUp = 73;
constexpr uint8_t kLeft = 75;
constexpr uint8_t kCenter = 76;
constexpr uint8_t kRight = 77;
constexpr uint8_t kEnd = 79;
constexpr uint8_t kDown = 80;
constexpr uint8_t kPgDn = 81;
constexpr uint8_t kIns = 82;
constexpr uint8_t kDel = 83;
constexpr uint8_t kF11 = 133;
constexpr uint8_t kF12 = 134;

// The decoder's four kinds of answer.
DecodedKey plain(size_t used, uint8_t code)
{
    return {used, 1, {code, 0}};
}
DecodedKey extended(size_t used, uint8_t scan)
{
    return {used, 2, {0, scan}};
}
DecodedKey swallowed(size_t used)
{
    return {used, 0, {0, 0}};
}
DecodedKey need_more()
{
    return {0, 0, {0, 0}};
}

struct KeyName {
    int name;      // final letter, or the number before "~"
    uint8_t scan;  // PC scan code
};

// Keys named by a sequence's final letter: ESC [ x or ESC O x (modifier
// parameters, as in ESC [ 1 ; 5 A for Ctrl-Up, are ignored).
constexpr KeyName kLetterKeys[] = {
    {'A', kUp},  {'B', kDown},     {'C', kRight}, {'D', kLeft},   {'E', kCenter}, {'H', kHome},
    {'F', kEnd}, {'Z', kShiftTab}, {'P', kF1},    {'Q', kF1 + 1}, {'R', kF1 + 2}, {'S', kF1 + 3},
};

// Keys named by number: ESC [ n ~ (VT220 editing and function keys; 7
// and 8 are rxvt's Home and End; 16 and 22 were never used).
constexpr KeyName kNumberKeys[] = {
    {1, kHome},    {2, kIns},     {3, kDel},     {4, kEnd},     {5, kPgUp},
    {6, kPgDn},    {7, kHome},    {8, kEnd},     {11, kF1},     {12, kF1 + 1},
    {13, kF1 + 2}, {14, kF1 + 3}, {15, kF1 + 4}, {17, kF1 + 5}, {18, kF1 + 6},
    {19, kF1 + 7}, {20, kF1 + 8}, {21, kF1 + 9}, {23, kF11},    {24, kF12},
};

// Scan code of a key in a table, 0 for a key the PC has not.
template <size_t N>
uint8_t lookup(const KeyName (&table)[N], int name)
{
    for (const KeyName& k : table) {
        if (k.name == name) {
            return k.scan;
        }
    }
    return 0;
}

// ESC [ then parameter bytes, intermediate bytes and one final byte.
DecodedKey decode_csi(const uint8_t* b, size_t len, bool settled)
{
    if (len >= 3 && b[2] == '[') {
        // The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
        if (len < 4) {
            return settled ? plain(1, kEsc) : need_more();
        }
        if (b[3] >= 'A' && b[3] <= 'E') {
            return extended(4, static_cast<uint8_t>(kF1 + (b[3] - 'A')));
        }
        return plain(1, kEsc);
    }
    int first_param = 0;
    bool in_first = true;
    for (size_t i = 2; i < len && i < kLongestSequence; ++i) {
        uint8_t c = b[i];
        if (c >= 0x30 && c <= 0x3F) {  // parameters
            if (c >= '0' && c <= '9' && in_first) {
                // No key number is above 99; a longer one only has to stay unknown.
                first_param = std::min(first_param * 10 + (c - '0'), 1000);
            } else {
                in_first = false;
            }
        } else if (c >= 0x20 && c <= 0x2F) {  // intermediates
            in_first = false;
        } else if (c >= 0x40 && c <= 0x7E) {  // final
            uint8_t scan = c == '~' ? lookup(kNumberKeys, first_param) : lookup(kLetterKeys, c);
            return scan != 0 ? extended(i + 1, scan) : swallowed(i + 1);
        } else {
            // Not a sequence after all: Esc was a key of its own.
            return plain(1, kEsc);
        }
    }
    if (len < kLongestSequence && !settled) {
        return need_more();
    }
    return plain(1, kEsc);
}

// ESC O x: SS3, the application-mode cursor keys and F1 to F4.
DecodedKey decode_ss3(const uint8_t* b, size_t len, bool settled)
{
    if (len < 3) {
        return settled ? plain(1, kEsc) : need_more();
    }
    if (b[2] == 'M') {
        return plain(3, '\r');  // keypad Enter
    }
    if (b[2] >= 0x40 && b[2] <= 0x7E) {
        uint8_t scan = lookup(kLetterKeys, b[2]);
        return scan != 0 ? extended(3, scan) : swallowed(3);
    }
    return plain(1, kEsc);
}

// A UTF-8 encoded character from the terminal becomes its code page 437
// byte, as the PC's keyboard would have typed it; one the code page lacks
// is no key. A byte that does not start valid UTF-8 is taken as it is.
DecodedKey decode_utf8(const uint8_t* b, size_t len, bool settled)
{
    size_t n = b[0] >= 0xF0 ? 4 : b[0] >= 0xE0 ? 3 : 2;
    uint32_t cp = b[0] & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) {
        if (i >= len) {
            return settled ? plain(1, b[0]) : need_more();
        }
        if ((b[i] & 0xC0) != 0x80) {
            return plain(1, b[0]);
        }
        cp = (cp << 6) | (b[i] & 0x3F);
    }
    int byte = cp437::high_byte_of(cp);
    return byte >= 0 ? plain(n, static_cast<uint8_t>(byte)) : swallowed(n);
}

}  // namespace

DecodedKey decode_key(const uint8_t* b, size_t len, bool settled)
{
    if (b[0] == kEsc) {
        if (len < 2) {
            return settled ? plain(1, kEsc) : need_more();
        }
        if (b[1] == '[') {
            return decode_csi(b, len, settled);
        }
        if (b[1] == 'O') {
            return decode_ss3(b, len, settled);
        }
        return plain(1, kEsc);
    }
    if (b[0] == 0x7F) {
        return plain(1, '\b');  // the Backspace key; the PC gives 8
    }
    if (b[0] >= 0xC2 && b[0] <= 0xF4) {
        return decode_utf8(b, len, settled);
    }
    return plain(1, b[0]);
}

}  // namespace console::host
