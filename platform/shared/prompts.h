// The end of a run whose failed drive checks are answered by keys from a
// pipe or a file, as both hosted sessions tell it.
#pragma once

#include <string>

namespace console::shared {

// Every failed drive check asks for a letter with an echoed key read, and
// nothing else in the program reads a key with echo; a run makes one drive
// selection, which ends at the first drive that passes. So the echoed
// reads of a run are its failed drive checks, all in a row. Keys that a
// person types may go on for ever; keys from a pipe or a file give up at
// the third failure, which this counts (true then) in *prompts.
constexpr int kMaxPipedPrompts = 3;
constexpr int kNoValidDriveStatus = 4;  // the run that gives up after them
bool piped_prompts_exhausted(int* prompts);

// The message of that end, without a line end: it names the drive that
// failed, which is the key the previous read took (`last_echoed`), and
// where keys come from none of ("terminal", "console").
std::string giving_up_message(const char* program, int last_echoed, const char* keys_from_no);

}  // namespace console::shared
