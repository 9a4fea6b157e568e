// The end of a run after failed drive checks answered from a pipe.
#include "platform/shared/prompts.h"

#include <stdio.h>

namespace console::shared {

bool piped_prompts_exhausted(int* prompts)
{
    // Counted before the test: starting from 0, three calls give false, false, true.
    return ++*prompts >= kMaxPipedPrompts;
}

std::string giving_up_message(const char* program, int last_echoed, const char* keys_from_no)
{
    int c = last_echoed >= 'a' && last_echoed <= 'z' ? last_echoed - 'a' + 'A' : last_echoed;
    char drive[8];
    // A space, a control or anything from 0x7F up is shown in hex, so 0x1B gives \x1b; the mask
    // keeps it to two digits, which fit the buffer.
    snprintf(drive, sizeof drive, c > 0x20 && c < 0x7F ? "%c" : "\\x%02x", c & 0xFF);
    char message[200];
    snprintf(message, sizeof message,
             "%s: drive %s is not valid; giving up after %d drive checks failed in a row "
             "with keys that come from no %s",
             program, drive, kMaxPipedPrompts, keys_from_no);
    return message;
}

}  // namespace console::shared
