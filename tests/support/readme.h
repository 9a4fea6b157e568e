// The README's examples as tests run them: an indented block, found by
// its first line.
#pragma once

#include <string>

namespace qortest {

// The block of the Markdown file at `path` indented by four blanks whose
// first line is `first_line`, without its indent; "" when there is none.
std::string readme_block(const std::string& path, const std::string& first_line);

// The command of a script that begins with `start`, its continued lines
// ("\" at a line's end) joined; "" when there is none.
std::string command_at(const std::string& script, const std::string& start);

}  // namespace qortest
