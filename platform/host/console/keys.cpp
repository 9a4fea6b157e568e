// Decoding a terminal's key sequences (xterm, VT220, the Linux console and
// rxvt forms) into PC keyboard codes.
#include "platform/host/console/keys.h"

#include "platform/host/console/cp437.h"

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

DecodedKey plain(size_t used, uint8_t code) { return {used, 1, {code, 0}}; }
DecodedKey extended(size_t used, uint8_t scan) { return {used, 2, {0, scan}}; }
DecodedKey swallowed(size_t used) { return {used, 0, {0, 0}}; }
DecodedKey need_more() { return {0, 0, {0, 0}}; }

// Scan code of a sequence's final letter (ESC [ x or ESC O x, modifiers
// ignored), 0 for none.
uint8_t letter_key(uint8_t final) {
    switch (final) {
        case 'A': return kUp;
        case 'B': return kDown;
        case 'C': return kRight;
        case 'D': return kLeft;
        case 'E': return kCenter;
        case 'H': return kHome;
        case 'F': return kEnd;
        case 'P': return kF1;
        case 'Q': return kF1 + 1;
        case 'R': return kF1 + 2;
        case 'S': return kF1 + 3;
        case 'Z': return kShiftTab;
        default: return 0;
    }
}

// Scan code of ESC [ n ~ (VT220 editing and function keys), 0 for none.
uint8_t tilde_key(int n) {
    switch (n) {
        case 1: case 7: return kHome;
        case 2: return kIns;
        case 3: return kDel;
        case 4: case 8: return kEnd;
        case 5: return kPgUp;
        case 6: return kPgDn;
        case 11: case 12: case 13: case 14: case 15:
            return static_cast<uint8_t>(kF1 + (n - 11));
        case 17: case 18: case 19: case 20: case 21:
            return static_cast<uint8_t>(kF1 + 5 + (n - 17));
        case 23: return kF11;
        case 24: return kF12;
        default: return 0;
    }
}

// ESC [ then parameter bytes, intermediate bytes and one final byte.
DecodedKey decode_csi(const uint8_t* b, size_t len, bool settled) {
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
                first_param = first_param * 10 + (c - '0');
            } else {
                in_first = false;
            }
        } else if (c >= 0x20 && c <= 0x2F) {  // intermediates
            in_first = false;
        } else if (c >= 0x40 && c <= 0x7E) {  // final
            uint8_t scan = c == '~' ? tilde_key(first_param) : letter_key(c);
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
DecodedKey decode_ss3(const uint8_t* b, size_t len, bool settled) {
    if (len < 3) {
        return settled ? plain(1, kEsc) : need_more();
    }
    if (b[2] == 'M') {
        return plain(3, '\r');  // keypad Enter
    }
    if (b[2] >= 0x40 && b[2] <= 0x7E) {
        uint8_t scan = letter_key(b[2]);
        return scan != 0 ? extended(3, scan) : swallowed(3);
    }
    return plain(1, kEsc);
}

// A UTF-8 encoded character from the terminal becomes its code page 437
// byte, as the PC's keyboard would have typed it; one the code page lacks
// is no key. A byte that does not start valid UTF-8 is taken as it is.
DecodedKey decode_utf8(const uint8_t* b, size_t len, bool settled) {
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
    int byte = cp437_from_unicode(cp);
    return byte >= 0 ? plain(n, static_cast<uint8_t>(byte)) : swallowed(n);
}

}  // namespace

DecodedKey decode_key(const uint8_t* b, size_t len, bool settled) {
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
