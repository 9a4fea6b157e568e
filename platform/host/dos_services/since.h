// QOR_SINCE, the moment of the last backup on host-directory drives: an
// absolute host path whose modification time is that moment, normally the
// catalog itself or a stamp that the backup script touches last.
#pragma once

#include <string>

#include "platform/host/entry_rules/dos_attr.h"

namespace dos::host {

// Reads QOR_SINCE's value into `rule`. Null or "" leaves the rule as it
// is. An absolute path turns on the rule by status-change time, since the
// file's modification time, or since the earliest time there is when the
// file does not exist (no backup was ever made, so every file counts as
// changed). False, with a message for the user in `error` (the path in
// it quoted as ls quotes names), for a relative path, a directory, or a
// file whose status cannot be read.
bool parse_since(const char* text, ChangeRule* rule, std::string* error);

}  // namespace dos::host
