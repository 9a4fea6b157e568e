// The read-ahead's guess at which directories the walk enters, held against
// the walk's own rule: a guess that differs costs reads (or loses the
// read-ahead) without any test of the walk's output noticing.

#include "platform/linux/read_ahead/walk_guess.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dirtree/dirtree.h"
#include "platform/common/dos_names.h"

namespace {

struct GuessRow {
    const char* what;
    const char* name;    // as a search shows it
    const char* name11;  // the 11-byte form the listing keeps
    uint8_t attrib;
};

const GuessRow kRows[] = {
    {"Plain directory", "SUB", "SUB        ", 0x10},
    {"Directory with an extension", "A.B", "A       B  ", 0x10},
    {"Archive directory", "ARC", "ARC        ", 0x30},
    {"Read-only directory", "RO", "RO         ", 0x11},
    {"Hidden directory", "HID", "HID        ", 0x12},
    {"System directory", "SYS", "SYS        ", 0x14},
    {"Plain file", "FILE.TXT", "FILE    TXT", 0x20},
    {"File without attributes", "FILE", "FILE       ", 0x00},
    {"Dot", ".", ".          ", 0x10},
    {"Dot dot", "..", "..         ", 0x10},
};

TEST(WalkGuess, AgreesWithTheWalksRuleForEveryKindOfEntry)
{
    for (const GuessRow& row : kRows) {
        dos::host::HostEntry e{};
        memcpy(e.name11, row.name11, sizeof e.name11);
        e.attrib = row.attrib;
        dos::ffblk rec{};
        char name[13] = {};
        strncpy(name, row.name, sizeof name - 1);
        dos::fill_found(&rec, row.attrib, 0, 0, 0, name);
        size_t child_len = 0;
        EXPECT_EQ(dos::host::walk_may_enter(e, 0, &child_len), walk_enters(&rec)) << row.what;
    }
}

}  // namespace
