// The PC keyboard's extended codes, by scan code and modifier.
#include "platform/win32/keys.h"

#include "platform/win32/glyph_utf16.h"

namespace console::win32 {
namespace {

constexpr uint16_t kScanTab = 0x0F;
constexpr uint16_t kScanF1 = 0x3B;
constexpr uint16_t kScanF10 = 0x44;
constexpr uint16_t kScanF11 = 0x57;
constexpr uint16_t kScanF12 = 0x58;
constexpr uint16_t kScanHome = 0x47;  // the cursor block runs from Home to Del
constexpr uint16_t kScanDel = 0x53;

// Shift, Ctrl, Alt, the locks and the Windows keys make no code alone.
bool is_modifier(uint16_t scan)
{
    switch (scan) {
    case 0x1D:  // Ctrl
    case 0x2A:  // left Shift
    case 0x36:  // right Shift
    case 0x38:  // Alt
    case 0x3A:  // Caps Lock
    case 0x45:  // Num Lock
    case 0x46:  // Scroll Lock
    case 0x5B:  // left Windows key
    case 0x5C:  // right Windows key
    case 0x5D:  // menu key
        return true;
    default:
        return false;
    }
}

// Ctrl and Alt with Home, Up, PgUp, -, Left, 5, Right, +, End, Down, PgDn,
// Ins, Del; 0 where the PC gives no code.
constexpr uint8_t kCtrlCursor[13] = {0x77, 0x8D, 0x84, 0x8E, 0x73, 0x8F, 0x74,
                                     0x90, 0x75, 0x91, 0x76, 0x92, 0x93};
constexpr uint8_t kAltCursor[13] = {0x97, 0x98, 0x99, 0x4A, 0x9B, 0,   0x9D,
                                    0x4E, 0x9F, 0xA0, 0xA1, 0xA2, 0xA3};

// The extended code of a key pressed with Alt.
uint8_t alt_code(uint16_t scan)
{
    if (scan >= 0x02 && scan <= 0x0B)  // the digit row, 1 to 0
        return static_cast<uint8_t>(0x78 + scan - 0x02);
    if (scan == 0x0C)  // -
        return 0x82;
    if (scan == 0x0D)  // =
        return 0x83;
    if (scan >= kScanF1 && scan <= kScanF10)
        return static_cast<uint8_t>(scan + 0x2D);
    if (scan == kScanF11 || scan == kScanF12)
        return static_cast<uint8_t>(0x8B + scan - kScanF11);
    if (scan >= kScanHome && scan <= kScanDel)
        return kAltCursor[scan - kScanHome];
    return static_cast<uint8_t>(scan);
}

// The extended code of a key that types no character.
uint8_t extended_code(const KeyPress& key)
{
    uint16_t scan = key.scan;
    if (scan >= kScanF1 && scan <= kScanF10) {
        if (key.ctrl)
            return static_cast<uint8_t>(scan + 0x23);
        if (key.shift)
            return static_cast<uint8_t>(scan + 0x19);
        return static_cast<uint8_t>(scan);
    }
    if (scan == kScanF11 || scan == kScanF12) {
        int base = key.ctrl ? 0x89 : key.shift ? 0x87 : 0x85;
        return static_cast<uint8_t>(base + scan - kScanF11);
    }
    if (scan >= kScanHome && scan <= kScanDel && key.ctrl)
        return kCtrlCursor[scan - kScanHome];
    return static_cast<uint8_t>(scan);
}

int two(uint8_t code, uint8_t codes[2])
{
    if (code == 0)
        return 0;
    codes[0] = 0;
    codes[1] = code;
    return 2;
}

}  // namespace

int dos_key_codes(const KeyPress& key, uint8_t codes[2])
{
    if (key.ch == 0 && (key.scan == 0 || is_modifier(key.scan)))
        return 0;
    if (key.alt && key.scan != 0)
        return two(alt_code(key.scan), codes);
    if (key.ch == '\t' && key.shift)
        return two(kScanTab, codes);  // Shift-Tab, the back tab
    if (key.ch != 0) {
        int b = cp437_from_unicode(key.ch);
        if (b < 0)
            return 0;
        codes[0] = static_cast<uint8_t>(b);
        return 1;
    }
    return two(extended_code(key), codes);
}

}  // namespace console::win32
