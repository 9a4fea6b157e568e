// Running the program's own code in-process: a run ends either by the
// program ending it (exit, or an abort from the device-error hook) or by
// asking for a key that the test did not give.
#pragma once

#include <string>
#include <vector>

#include "seams/console_seams.h"
#include "seams/dos_seams.h"

namespace qortest {

struct RunEnd {
    bool exited;  // false: it waited for a key that was not given
    int status;   // exit status when exited
};

template <typename Body>
RunEnd run(Body body)
{
    try {
        body();
    } catch (const dos::testing::Exited& e) {
        return {true, e.status};
    } catch (const console::testing::KeysExhausted&) {
        return {false, 0};
    }
    return {false, -1};
}

// The whole screen as text, one line per row with trailing blanks removed,
// for messages when a comparison fails.
std::string screen_dump();

// A fresh 80 x 25 console with the given keys queued.
void fresh_console(const std::string& keys = "");

}  // namespace qortest
