// The Windows console session: the screen model of platform/shared, shown
// on a console buffer of its own (or as a transcript when standard output
// is no console), with keys from console input or the bytes of standard
// input (the session calls of platform/shared/platform_calls.h); and its end.
#pragma once

namespace console::win32 {

// Ends the console's part of the run: the user's console buffer and input
// mode come back, with the last page written into the buffer below what it
// showed; or the transcript gets its last page. Calls after the first do
// nothing. Every end of a run passes here.
void shutdown();

}  // namespace console::win32
