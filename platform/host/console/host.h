// The host console's end-of-run entry, for the rest of the host platform
// layer. The program itself never calls it.
#pragma once

namespace console::host {

// Ends the console's part of the run: the terminal shows the last screen
// with the cursor after its text and gets its settings back, or the
// transcript gets its last page. Every end of a run passes here (the
// DOS layer's exit and abort call it, and it is registered with atexit);
// calls after the first do nothing.
void shutdown();

}  // namespace console::host
