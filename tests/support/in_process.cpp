/*
 * Sets up the scripted console for an in-process run and renders its screen as numbered text rows.
 */
#include "support/in_process.h"

namespace qortest {

std::string screen_dump()
{
    std::string out;
    for (int16_t y = 1; y <= 25; ++y)
        out += std::to_string(y) + "|" + console::testing::row_trimmed(y) + "\n";
    return out;
}

void fresh_console(const std::string& keys)
{
    console::testing::reset(80, 25);
    console::testing::push_keys(keys);
}

}  // namespace qortest
