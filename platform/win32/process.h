// The layer's pieces that the end of a run closes.
#pragma once

namespace dos::win32 {

void close_all_files();
void close_all_searches();

}  // namespace dos::win32
