// The screen model mirrored on a real terminal with ANSI sequences. The
// mirror keeps what the terminal shows and, when asked, writes only the
// difference, in one piece.
#pragma once

#include <string>
#include <vector>

#include "platform/shared/screen_model.h"

namespace console::host {

class TerminalMirror : public shared::ScreenWatcher {
  public:
    TerminalMirror(int16_t cols, int16_t rows, uint8_t normal_attr);

    void on_scroll(const shared::Screen& screen, const shared::Cell* cells) override;
    void on_clear(const shared::Screen& screen) override;
    void on_bell() override { ++bells_due_; }

    // Bytes that bring the terminal up to the screen's state, cursor
    // included; empty when it already shows it. The first call clears the
    // terminal and paints the whole screen.
    std::string update(const shared::Screen& screen);

    // The last update of a run: the page stays, the cursor goes to the
    // start of the row after the last one in use, and the terminal's modes
    // are as they were before the run.
    std::string finish(const shared::Screen& screen);

    // What the end of a run writes when it cannot update: modes back and
    // the cursor below what the terminal shows.
    std::string restore() const;

    // The terminal may show anything now (the run was stopped and
    // continued): the next update sets it up, clears it and paints the
    // whole screen again.
    void invalidate();

    // The terminal measures cols x rows after a resize (SIGWINCH): the
    // next update paints the screen again on it, as much of it as fits
    // from the top left. A non-empty `notice` says the terminal is too
    // small for the screens: updates then show that one line alone, until
    // a resize without one.
    void resize(int16_t cols, int16_t rows, const std::string& notice);

  private:
    std::string sgr(uint8_t attr) const;
    std::string show_notice();
    void move(std::string& out, int16_t x, int16_t y);
    std::string after_text() const;
    int16_t last_shown_row() const;
    int16_t visible_cols() const { return term_cols_ < cols_ ? term_cols_ : cols_; }
    int16_t visible_rows() const { return term_rows_ < rows_ ? term_rows_ : rows_; }
    bool change_ahead(const shared::Screen& screen, int16_t x, int16_t y) const;

    int16_t cols_;  // the screen model's size
    int16_t rows_;
    int16_t term_cols_;  // the terminal's, which a resize may make another
    int16_t term_rows_;
    std::string notice_;         // the terminal is too small: this line shows instead
    bool notice_shown_ = false;  // and the terminal shows it
    uint8_t normal_;
    std::vector<shared::Cell> shown_;  // what the terminal shows
    bool started_ = false;             // the terminal was cleared and set up
    bool clear_due_ = true;            // clear the terminal at the next update
    int scrolls_due_ = 0;              // scrolls since the last update
    int bells_due_ = 0;                // bells since the last update
    int16_t cur_x_ = 0;                // terminal cursor, 0: unknown
    int16_t cur_y_ = 0;
    int shown_attr_ = -1;  // attribute of the terminal's pen, -1: unknown
};

}  // namespace console::host
