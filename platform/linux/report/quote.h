// Names in messages, quoted as ls quotes them for a terminal: a name that
// needs no quoting as it stands, else in single quotes, with every control
// byte and every byte that is no UTF-8 written as $'\ooo' (or $'\n' and
// the like), so that no name can move the cursor or change the colours of
// the terminal that shows the message, and each can be pasted into a shell.
#pragma once

#include <string>
#include <string_view>

namespace dos::host {

std::string quote_name(std::string_view name);

// A line of another program's text (its message on standard error) as a
// terminal shows it safely: as it stands but for every control byte and
// every byte that is no UTF-8, each written as \ooo (or \n and the like).
std::string quote_text(std::string_view text);

}  // namespace dos::host
