// Terminal key sequences decoded into PC key codes, fed in as bytes.
#include "platform/linux/console/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using console::host::decode_key;
using console::host::DecodedKey;

namespace {

// One call of decode_key and its full result. bytes is built from a literal, so it would end at a
// 0 byte.
struct KeyCase {
    const char* name;
    std::string bytes;
    // False means more bytes may still follow, so an incomplete sequence waits; true means none
    // are coming, and the decoder must settle for what it has.
    bool settled;
    size_t used;             // 0: waits for more
    // Extended keys give two codes, 0 and then the key's number: Up is 0, 72. An empty list with a
    // nonzero used means the bytes are swallowed without a key.
    std::vector<int> codes;  // getch's results
};

// Several inputs appear twice to show what settled changes: a lone Esc uses 0 bytes while input
// may follow, and 1 byte, giving 27, once settled. When a sequence is given up as Esc only that
// one byte is used, so the rest decodes again as separate keys. The broken UTF-8 literal is split
// in two because \xc3A would be read as a single hex escape.
const KeyCase kKeyCases[] = {
    {"Letter as itself", "a", false, 1, {'a'}},
    {"Ctrl-C is 3 and stops nothing", "\x03", false, 1, {3}},
    {"Enter is 13", "\r", false, 1, {13}},
    {"Backspace (DEL from the terminal) is 8", "\x7f", false, 1, {8}},
    {"Up", "\x1b[A", false, 3, {0, 72}},
    {"Down", "\x1b[B", false, 3, {0, 80}},
    {"Right", "\x1b[C", false, 3, {0, 77}},
    {"Left", "\x1b[D", false, 3, {0, 75}},
    {"Up in application cursor mode", "\x1bOA", false, 3, {0, 72}},
    {"Home as CSI H", "\x1b[H", false, 3, {0, 71}},
    {"End as SS3 F", "\x1bOF", false, 3, {0, 79}},
    {"Home as VT220 1~", "\x1b[1~", false, 4, {0, 71}},
    {"Home as rxvt 7~", "\x1b[7~", false, 4, {0, 71}},
    {"Ins", "\x1b[2~", false, 4, {0, 82}},
    {"Del", "\x1b[3~", false, 4, {0, 83}},
    {"End as VT220 4~", "\x1b[4~", false, 4, {0, 79}},
    {"PgUp", "\x1b[5~", false, 4, {0, 73}},
    {"PgDn", "\x1b[6~", false, 4, {0, 81}},
    {"F1 as SS3 P", "\x1bOP", false, 3, {0, 59}},
    {"F4 as SS3 S", "\x1bOS", false, 3, {0, 62}},
    {"F1 as VT220 11~", "\x1b[11~", false, 5, {0, 59}},
    {"F5", "\x1b[15~", false, 5, {0, 63}},
    {"F6 after the gap at 16~", "\x1b[17~", false, 5, {0, 64}},
    {"F10", "\x1b[21~", false, 5, {0, 68}},
    {"F11", "\x1b[23~", false, 5, {0, 133}},
    {"F12", "\x1b[24~", false, 5, {0, 134}},
    {"F1 of the Linux console", "\x1b[[A", false, 4, {0, 59}},
    {"F5 of the Linux console", "\x1b[[E", false, 4, {0, 63}},
    {"Shift-Tab", "\x1b[Z", false, 3, {0, 15}},
    {"Keypad Enter in application mode is Enter", "\x1bOM", false, 3, {13}},
    {"Modifiers are ignored: Ctrl-Up is Up", "\x1b[1;5A", false, 6, {0, 72}},
    {"Modifiers are ignored: Shift-F5 is F5", "\x1b[15;2~", false, 7, {0, 63}},
    {"Unknown sequence is no key", "\x1b[99~", false, 5, {}},
    {"Unknown SS3 key is no key", "\x1bOz", false, 3, {}},
    {"Only the first key is taken", "\x1b[Ab", false, 3, {0, 72}},
    {"Esc may start a sequence: wait", "\x1b", false, 0, {}},
    {"Esc alone once input settled", "\x1b", true, 1, {27}},
    {"Half a sequence waits", "\x1b[1", false, 0, {}},
    {"Half a sequence settled is Esc, the rest keys of their own", "\x1b[1", true, 1, {27}},
    {"Half an SS3 settled is Esc", "\x1bO", true, 1, {27}},
    {"Esc then a letter is Esc", "\x1bx", false, 1, {27}},
    {"Esc Esc is Esc", "\x1b\x1b[A", false, 1, {27}},
    {"Control byte inside a sequence ends it as Esc", "\x1b[1\x03", false, 1, {27}},
    {"Huge key number is no key", "\x1b[99999999999~", false, 14, {}},
    {"Overlong sequence is Esc", "\x1b[" + std::string(20, '1'), false, 1, {27}},
    {"UTF-8 e acute types CP437 130", "\xc3\xa9", false, 2, {0x82}},
    {"UTF-8 full block types CP437 219", "\xe2\x96\x88", false, 3, {0xDB}},
    {"Half a UTF-8 character waits", "\xc3", false, 0, {}},
    {"Half a UTF-8 character settled is the byte", "\xc3", true, 1, {0xC3}},
    {"UTF-8 character outside CP437 is no key", "\xe2\x82\xac", false, 3, {}},
    {"Broken UTF-8 gives its first byte",
     "\xc3"
     "A",
     false,
     1,
     {0xC3}},
    {"Byte that starts no UTF-8 is itself", "\x80", false, 1, {0x80}},
};

}  // namespace

TEST(KeyDecoder, Sequences)
{
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        DecodedKey key =
            decode_key(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), c.settled);
        EXPECT_EQ(key.used, c.used);
        // Only the first count entries of codes are compared, so a wrong count fails here too.
        std::vector<int> codes(key.codes, key.codes + key.count);
        EXPECT_EQ(codes, c.codes);
    }
}

// A whole stream decoded the way getch reads it: everything a terminal
// sends for a key stays one key, and the stream ends settled.
TEST(KeyDecoder, StreamOfKeys)
{
    // Up, Ctrl-C, Enter, a lone Esc directly before F10, q, e acute, and a final Esc. The first
    // lone Esc is decided by the Esc after it; the last has nothing after it and needs the settled
    // retry.
    std::string in = "\x1b[A\x03\r\x1b\x1b[21~q\xc3\xa9\x1b";
    std::vector<int> codes;
    size_t at = 0;
    while (at < in.size()) {
        auto bytes = reinterpret_cast<const uint8_t*>(in.data()) + at;
        // The decoder sees everything left, not one key's bytes, so it must find by itself where
        // each key ends.
        DecodedKey key = decode_key(bytes, in.size() - at, false);
        // Zero used bytes means the decoder wants more input. The stream has no more, so the same
        // bytes are decoded again as settled.
        if (key.used == 0) {
            key = decode_key(bytes, in.size() - at, true);
        }
        // Without progress the loop would never end; ASSERT leaves the test at once.
        ASSERT_GT(key.used, 0u);
        codes.insert(codes.end(), key.codes, key.codes + key.count);
        at += key.used;
    }
    EXPECT_EQ(codes, (std::vector<int>{0, 72, 3, 13, 27, 0, 68, 'q', 0x82, 27}));
}
