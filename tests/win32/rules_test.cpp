// The Windows layer's rules, compiled for this machine: names, matching,
// time packing, device-error codes, key codes, the screen model and its
// transcript. The parts that call the system are tested under Wine
// (qor_exe_test.cpp).
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "platform/common/dos_time.h"
#include "platform/shared/screen_model.h"
#include "platform/shared/transcript.h"
#include "platform/win32/dos_name.h"
#include "platform/win32/glyph_utf16.h"
#include "platform/win32/keys.h"
#include "platform/win32/system_errors.h"

namespace {

using namespace dos::win32;
using namespace console::win32;
using namespace console::shared;

// Turns both outcomes into one string a table row can hold. A refused name gives "refused", whose
// seven characters cannot equal an eleven-byte result.
std::string name11(const char* component, bool wild)
{
    char out[11];
    if (!dos::parse_name11(component, wild, out))
        return "refused";
    // The length is given because the eleven bytes are a fixed field with no terminator to stop
    // at.
    return std::string(out, 11);
}

// The form is eight name bytes and three extension bytes, blank-padded, with no dot. A star
// becomes question marks to the end of its own field: "A*.T?T" gives A and seven question marks,
// then T?T. Overlong parts are cut field by field, so "LONGFILENAME.TEXT" keeps LONGFILE and TEX.
TEST(DosNames, TypedNamesInTheirElevenByteForm)
{
    struct Row {
        const char* what;
        const char* typed;
        bool wild;
        // Trailing blanks count here, since an accepted name is compared over its full eleven
        // bytes.
        const char* want;
    } rows[] = {
        {"lower case goes upper", "readme.txt", false, "README  TXT"},
        {"no extension", "NOEXT", false, "NOEXT      "},
        {"a long name is cut as DOS cuts it", "LONGFILENAME.TEXT", false, "LONGFILETEX"},
        {"star fills its field", "A*.T?T", true, "A???????T?T"},
        {"star dot star is all wild", "*.*", true, "???????????"},
        {"a bare star takes no extension", "*", true, "????????   "},
        {"dot and dot-dot stand as they are", "..", false, "..         "},
        {"wildcards only where allowed", "A*.TXT", false, "refused"},
        {"a blank has no place in a short name", "MY FILE", false, "refused"},
        {"a second dot", "A.B.C", false, "refused"},
        {"an empty name", ".TXT", false, "refused"},
        {"a plus sign", "C++.TXT", false, "refused"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(name11(r.typed, r.wild), r.want) << r.what;
}

// Unlike the typed names above, which are cut to fit, a stored name that is too long in either
// part is turned down, so the user is not shown a name that differs from the one on disk.
TEST(DosNames, StoredNamesShownOnlyWhenAlready83)
{
    struct Row {
        const char* what;
        const char* stored;
        const char* want;  // null: not a DOS name
    } rows[] = {
        {"an 8.3 name in upper case", "LETTER.TXT", "LETTER.TXT"},
        {"lower case shown upper", "notes.md", "NOTES.MD"},
        {"the short name the system made", "MYDOCU~1", "MYDOCU~1"},
        {"a byte of code page 437", "CAF\x82.TXT", "CAF\x82.TXT"},
        {"dot-dot", "..", ".."},
        {"nine name characters", "ABCDEFGHI.TXT", nullptr},
        {"a four-letter extension", "PAGE.HTML", nullptr},
        {"a blank", "MY FILE.TXT", nullptr},
        {"two dots", "A.TAR.GZ", nullptr},
        {"a leading dot", ".PROFILE", nullptr},
        {"a trailing dot", "NAME.", nullptr},
    };
    for (const Row& r : rows) {
        // Room for eight name characters, a dot, three extension characters and the terminator.
        char out[13] = "unchanged";
        bool ok = dos_name_of_stored(r.stored, out);
        EXPECT_EQ(ok, r.want != nullptr) << r.what;
        // EXPECT_EQ lets the test run on after a mismatch, so the text is compared only when a
        // name was both produced and expected; a null want must not reach the string comparison.
        if (ok && r.want) {
            EXPECT_STREQ(out, r.want) << r.what;
        }
    }
}

// Pattern and name are both brought to the eleven-byte form and compared there, where the dot is
// gone. "*.*" becomes eleven question marks, which accept the blank extension of NOEXT; "*" leaves
// three blanks in the extension, which TXT does not equal.
TEST(DosNames, MatchingAsDosMatches)
{
    struct Row {
        const char* what;
        const char* pattern;
        const char* name;
        bool match;
    } rows[] = {
        {"star dot star takes a name without extension", "*.*", "NOEXT", true},
        {"star dot star takes dot-dot", "*.*", "..", true},
        {"a bare star leaves out names with an extension", "*", "A.TXT", false},
        {"a bare star takes a name without one", "*", "NOEXT", true},
        {"question marks take pad blanks", "AB??.T??", "AB.T", true},
        {"extensions differ", "*.LOG", "PCBACKUP.TXT", false},
        {"a typed lower-case pattern", "pcbackup.log", "PCBACKUP.LOG", true},
    };
    for (const Row& r : rows) {
        char pattern[11], name[11];
        // ASSERT rather than EXPECT: after a refused name the arrays could not be relied on for
        // the match below.
        ASSERT_TRUE(dos::parse_name11(r.pattern, true, pattern)) << r.what;
        ASSERT_TRUE(dos::parse_name11(r.name, false, name)) << r.what;
        EXPECT_EQ(dos::name11_matches(pattern, name), r.match) << r.what;
    }
    // The way back: "a.b" is stored as A, seven blanks, B and two blanks, and the padding must
    // drop out again when the dot returns.
    char n[11], text[13];
    ASSERT_TRUE(dos::parse_name11("a.b", false, n));
    dos::short_from_name11(n, text);
    EXPECT_STREQ(text, "A.B");
}

// The time word is hours << 11 | minutes << 5 | seconds / 2, the date word (year - 1980) << 9 |
// month << 5 | day. So 58 seconds pack as 29, 1993 as 13, and 1 January 1980 as 1 << 5 | 1 = 0x21.
// Seven bits of year end at 1980 + 127 = 2107, and a 60th second is held at 29 rather than packed
// as 30.
TEST(DosTime, PackedAsDosPacksIt)
{
    struct Row {
        const char* what;
        dos::Calendar when;
        uint16_t time_word, date_word;
    } rows[] = {
        {"Earliest possible date (1980-01-01 00:00:00)", {1980, 1, 1, 0, 0, 0}, 0, 0x0021},
        {"15 August 1993, 21:00:58",
         {1993, 8, 15, 21, 0, 58},
         21 << 11 | 29,
         13 << 9 | 8 << 5 | 15},
        {"Before 1980 becomes 1 January 1980", {1979, 12, 31, 23, 59, 59}, 0, 0x0021},
        {"After 2107 stops at its last second", {2108, 1, 1, 0, 0, 0}, 0xBF7D, 0xFF9F},
        {"A leap second keeps its minute",
         {2016, 12, 31, 23, 59, 60},
         23 << 11 | 59 << 5 | 29,
         36 << 9 | 12 << 5 | 31},
    };
    for (const Row& r : rows) {
        uint16_t t, d;
        dos::pack_calendar(r.when, &t, &d);
        EXPECT_EQ(t, r.time_word) << r.what;
        EXPECT_EQ(d, r.date_word) << r.what;
    }
}

TEST(DeviceErrors, SystemCodesAsDosCodes)
{
    struct Row {
        const char* what;
        uint32_t win32_error;
        // Code 0 is a real device error (write-protect), so "not a device error" has to be -1 and
        // callers cannot test for zero.
        int16_t code;
    } rows[] = {
        {"write-protect is DOS's code 0", 19, 0},
        {"not ready (an empty drive)", 21, 2},
        {"CRC error", 23, 4},
        {"read fault", 30, 11},
        {"general failure", 31, 12},
        {"no media in the drive", 1112, 2},
        {"a network path that has gone", 53, 2},
        {"a network drive not connected", 2250, 2},
        {"unrecognised media", 1785, 7},
        {"file not found is no device error", 2, -1},
        {"access denied is none either", 5, -1},
        {"sharing violation", 32, -1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(device_error_code(r.win32_error), r.code) << r.what;
    // Missing files and missing paths both count as not found; a drive that is not ready must stay
    // apart, since it is a device error.
    EXPECT_TRUE(is_not_found(2));
    EXPECT_TRUE(is_not_found(3));
    EXPECT_FALSE(is_not_found(21));
}

// Writes the codes in decimal with a blank between them; a key that yields no code gives an empty
// string.
std::string codes_of(KeyPress key)
{
    uint8_t codes[2];
    int n = dos_key_codes(key, codes);
    std::string s;
    for (int i = 0; i < n; i++)
        s += (i ? " " : "") + std::to_string(codes[i]);
    return s;
}

// The three flags of a row are Shift, Ctrl and Alt, in that order. Keys without a character give 0
// and then a second code, as F1 gives 0 and 59. Alt-X gives 0 and 45 although its character is
// 'x', while AltGr's '@' comes through as 64 in spite of the Ctrl flag.
TEST(Keys, PressesAsPcCodes)
{
    struct Row {
        const char* what;
        KeyPress key;
        const char* codes;
    } rows[] = {
        {"a letter", {0x1E, 'a', false, false, false}, "97"},
        {"Enter", {0x1C, '\r', false, false, false}, "13"},
        {"Esc", {0x01, 27, false, false, false}, "27"},
        {"Ctrl-C is code 3", {0x2E, 3, false, true, false}, "3"},
        {"F1", {0x3B, 0, false, false, false}, "0 59"},
        {"Shift-F1", {0x3B, 0, true, false, false}, "0 84"},
        {"Ctrl-F10", {0x44, 0, false, true, false}, "0 103"},
        {"Alt-F1", {0x3B, 0, false, false, true}, "0 104"},
        {"F12", {0x58, 0, false, false, false}, "0 134"},
        {"Up", {0x48, 0, false, false, false}, "0 72"},
        {"Ctrl-Left", {0x4B, 0, false, true, false}, "0 115"},
        {"Alt-X", {0x2D, 'x', false, false, true}, "0 45"},
        {"Alt-1", {0x02, '1', false, false, true}, "0 120"},
        {"Shift-Tab", {0x0F, '\t', true, false, false}, "0 15"},
        {"e acute is a byte of code page 437", {0x12, 0xE9, false, false, false}, "130"},
        {"AltGr types its character", {0x10, '@', false, true, false}, "64"},
        {"the euro sign has no byte", {0x12, 0x20AC, false, false, false}, ""},
        {"Shift alone", {0x2A, 0, true, false, false}, ""},
        {"Alt alone", {0x38, 0, false, false, true}, ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(codes_of(r.key), r.codes) << r.what;
}

TEST(Cp437, GlyphsBothWays)
{
    EXPECT_EQ(cp437_to_unicode('A'), u'A');
    // Byte 0 shares the blank with byte 0x20, so it cannot survive a trip to Unicode and back.
    EXPECT_EQ(cp437_to_unicode(0x00), u' ');
    EXPECT_EQ(cp437_to_unicode(0x01), 0x263A);  // the smiling face
    EXPECT_EQ(cp437_to_unicode(0x7F), 0x2302);  // the house
    EXPECT_EQ(cp437_to_unicode(0xB0), 0x2591);  // light shade
    EXPECT_EQ(cp437_to_unicode(0xFF), 0x00A0);
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int b = 0x80; b < 0x100; b++)
        EXPECT_EQ(cp437_from_unicode(cp437_to_unicode(static_cast<uint8_t>(b))), b) << b;
    EXPECT_EQ(cp437_from_unicode(0x20AC), -1);
}

// Reads one row as text without its trailing blanks. On a blank row find_last_not_of gives npos,
// and npos + 1 wraps to 0, so the result is empty.
std::string row_text(const Screen& s, int16_t y)
{
    std::string t;
    // Cells are indexed from 0, though rows and the cursor's columns count from 1.
    for (int16_t x = 0; x < s.cols(); x++)
        t += static_cast<char>(s.row(y)[x].ch);
    return t.substr(0, t.find_last_not_of(' ') + 1);
}

// One screen is carried through all the steps, so each expectation rests on the cursor the step
// before left behind; a step put in between shifts the later ones.
TEST(ScreenModel, ControlBytesWrapAndScroll)
{
    Screen s(80, 25, 0x07);
    // After "ab" the cursor is in column 3; the backspace takes it to column 2, where c replaces b
    // and leaves it in column 3 again.
    s.write("ab\bc", 4);
    EXPECT_EQ(row_text(s, 1), "ac") << "a backspace moves back, erasing nothing";
    s.write("\n", 1);
    EXPECT_EQ(s.x(), 3) << "a lone newline keeps the column";
    EXPECT_EQ(s.y(), 2);
    s.write("\a", 1);
    EXPECT_EQ(s.bells(), 1);
    EXPECT_EQ(s.x(), 3) << "the bell takes no cell";
    s.move_to(80, 2);
    s.write("Z", 1);
    EXPECT_EQ(s.x(), 1) << "column 80 wraps at once";
    EXPECT_EQ(s.y(), 3);
    // Column 0 is outside the range, so the whole move is dropped, including its valid row 24.
    s.move_to(0, 24);
    EXPECT_EQ(s.y(), 3) << "a place off the screen changes nothing";
    // Set before the scroll below, because the row that comes in takes the attribute current at
    // that moment.
    s.set_attr(0x0F);
    s.move_to(1, 25);
    s.write("last\r\n", 6);
    EXPECT_EQ(s.y(), 25);
    EXPECT_EQ(row_text(s, 24), "last") << "the screen scrolled up one row";
    EXPECT_EQ(s.row(25)[0].attr, 0x0F) << "the new row is blank in the current attribute";
}

TEST(ScreenModel, TranscriptPagesAndScrolledRows)
{
    Screen s(80, 25, 0x07);
    Transcript t(Transcript::LineEnd::kCrLf);
    // The transcript is attached before anything is written, so that it sees every later clear and
    // scroll.
    s.watch(&t);
    s.clear();  // a blank page makes no separator
    // Byte 1 is no control here: it takes a cell as the smiling face, which the transcript writes
    // as the UTF-8 bytes E2 98 BA.
    s.write("one\r\n\x01", 6);
    s.clear();
    s.write("top", 3);
    s.move_to(1, 25);
    s.write("two\r\nthree", 10);  // "top" scrolls off as a line of its own
    // Rows still on the screen reach the transcript only here, so this comes before take().
    t.finish(s);
    std::string blank_rows;
    // The newline after "two" scrolls once: "top" leaves row 1, old rows 2 to 24 become 23 blank
    // rows, "two" stands in row 24 and "three" in row 25.
    for (int i = 0; i < 23; i++)
        blank_rows += "\r\n";
    EXPECT_EQ(t.take(), "one\r\n\xE2\x98\xBA\r\n\f\r\ntop\r\n" + blank_rows + "two\r\nthree\r\n");
}

}  // namespace
