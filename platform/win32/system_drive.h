// The system's drives as drives of the shared DOS services: a letter's
// directories and files reached by the Win32 file API, its searches the
// system's directory searches (find.h).
#pragma once

#include <stdint.h>

#include <memory>

#include "platform/shared/drive.h"

namespace dos::win32 {

// The drive of letter `drive` (0 = A).
std::unique_ptr<shared::Drive> make_system_drive(int16_t drive);

}  // namespace dos::win32
