// QOR_DRIVES, the map of drive letters to host directories and images:
// entries LETTER=PATH separated by ';', e.g. "C=/;D=/media/usb".
#pragma once

#include <string>
#include <vector>

namespace dos::host {

struct MapEntry {
    int drive;         // 0 = A
    std::string path;  // absolute host path
};

// Parses the map; null or "" is "C=/". False, with a message for the user
// in `error`, for a bad letter, an empty or relative path or a letter
// given twice.
bool parse_drive_map(const char* text, std::vector<MapEntry>* out, std::string* error);

}  // namespace dos::host
