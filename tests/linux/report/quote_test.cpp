// Names in messages, quoted as ls quotes them for a terminal.
#include "platform/linux/report/quote.h"

#include <gtest/gtest.h>

namespace {

// Holds quote_name to a table of raw names and the exact text expected for each. A plain path
// comes back untouched, other printable text goes inside single quotes, and bytes a terminal could
// act on or not decode go into $'' pieces.
TEST(QuoteName, AsLsQuotesNames)
{
    const struct {
        const char* name;
        std::string in;
        std::string out;
    } rows[] = {
        {"A plain path stays as it is", "/home/me/a-b_c.d", "/home/me/a-b_c.d"},
        {"Printable UTF-8 stays as it is", "/home/\u00fcber", "/home/\u00fcber"},
        {"A blank needs quotes", "My Documents", "'My Documents'"},
        {"A backslash needs quotes", "C:\\WORK", "'C:\\WORK'"},
        {"An empty name is two quotes", "", "''"},
        {"A quote of its own", "it's", "'it'\\''s'"},
        {"An escape sequence is escaped", "a\x1b[31mb", "'a'$'\\033''[31mb'"},
        {"Control bytes in a row share one $''", "\t\n", "$'\\t\\n'"},
        {"A byte that is no UTF-8", "x\xff", "'x'$'\\377'"},
        {"A C1 control in UTF-8 is escaped", "x\xc2\x9b", "'x'$'\\302\\233'"},
        {"DEL is escaped", "x\x7f", "'x'$'\\177'"},
    };
    // Pieces stand side by side for the shell to join: x then byte 0xff gives 'x'$'\377', in
    // octal.
    for (const auto& row : rows)
        EXPECT_EQ(dos::host::quote_name(row.in), row.out) << row.name;
}

}  // namespace
