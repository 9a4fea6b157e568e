// The text that cprintf writes, the same in every console that formats on
// the host's C library (the terminal's and the Windows console's).
#pragma once

#include <stdarg.h>

#include <string>

namespace console {

// Appends to `out` the text of `format` and `args` as the C library's
// vsnprintf formats it: a format whose conversions are all bare %s, %d, %u,
// %c or %% (every format the program uses) is formatted here, without the
// C library's general machinery on every line of a listing; any other by
// the C library. False, with nothing appended, for a format the C library
// refuses.
bool format_text(std::string* out, const char* format, va_list args);

}  // namespace console
