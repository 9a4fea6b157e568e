// The console as plain text, for output that is not a terminal or console:
// every row that scrolls off the top, and the screen's rows down to the
// last one in use before every clear and at the end; a form-feed line
// between the pages that a clear ends. Glyphs in UTF-8, no escape
// sequences and no bells; lines end as the system ends them.
#pragma once

#include <string>

#include "platform/shared/screen_model.h"

namespace console::shared {

class Transcript : public ScreenWatcher {
  public:
    // How each line ends: LF on Linux, CR LF on Windows.
    enum class LineEnd { kLf, kCrLf };
    explicit Transcript(LineEnd end) : crlf_(end == LineEnd::kCrLf) {}

    void on_scroll(const Screen& screen, const Cell* cells) override;
    void on_clear(const Screen& screen) override;

    // The last page, at the end of the run.
    void finish(const Screen& screen);

    // Text written since the last call, UTF-8.
    std::string take();
    size_t pending() const { return out_.size(); }

  private:
    void line(const Cell* cells, int16_t cols);
    void page(const Screen& screen);

    bool crlf_;                    // lines end in CR LF, else in LF
    std::string out_;              // text not yet taken
    bool page_has_lines_ = false;  // this page has put lines out
    bool separator_due_ = false;   // a clear ended a page with lines
};

}  // namespace console::shared
