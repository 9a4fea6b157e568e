// The console as plain text, for output that is not a console: every row
// that scrolls off the top, and the screen's rows down to the last one in
// use before every clear and at the end; a form-feed line between the
// pages that a clear ends. Glyphs in UTF-8, lines ended by CR LF, no
// bells.
#pragma once

#include <string>

#include "platform/win32/screen.h"

namespace console::win32 {

class Transcript : public ScreenEvents {
  public:
    void on_scroll(const Cell* row) override;
    void on_clear(const Screen& screen) override;

    // The last page, at the end of the run.
    void finish(const Screen& screen);

    // Text written since the last call.
    std::string take();
    size_t pending() const { return out_.size(); }

  private:
    void line(const Cell* row);
    void page(const Screen& screen);

    std::string out_;              // text not yet taken
    bool page_has_lines_ = false;  // this page has put lines out
    bool separator_due_ = false;   // a clear ended a page with lines
};

// Appends the UTF-8 form of a UTF-16 code (below 0x10000) to out.
void append_utf8(std::string& out, uint16_t u);

}  // namespace console::win32
