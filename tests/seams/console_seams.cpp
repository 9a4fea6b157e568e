// The test seam over a detached console, whose keys come from a script.
#include "seams/console_seams.h"

#include <deque>

#include "platform/linux/console/session.h"

namespace console::testing {

static std::deque<uint8_t> scripted;  // keys queued by push_keys, not yet read

// The detached console's key source: the next scripted key; a read past
// the last one throws, so that the test fails instead of ending the process.
static int next_scripted_key()
{
    if (scripted.empty()) {
        throw KeysExhausted{};
    }
    uint8_t code = scripted.front();
    scripted.pop_front();
    return code;
}

void reset(int16_t cols, int16_t rows)
{
    scripted.clear();
    host::start_detached(cols, rows, next_scripted_key);
}

void push_keys(const std::string& codes)
{
    for (char c : codes) {
        scripted.push_back(static_cast<uint8_t>(c));
    }
}

size_t keys_left()
{
    return scripted.size();
}

std::string row(int16_t y)
{
    const shared::Screen& screen = shared::screen();
    if (y < 1 || y > screen.rows()) {
        return "";
    }
    std::string text;
    for (int16_t x = 1; x <= screen.cols(); ++x) {
        text += static_cast<char>(screen.at(x, y).ch);
    }
    return text;
}

std::string row_trimmed(int16_t y)
{
    std::string text = row(y);
    while (!text.empty() && shared::is_blank(static_cast<uint8_t>(text.back()))) {
        text.pop_back();
    }
    return text;
}

uint8_t attr_at(int16_t x, int16_t y)
{
    const shared::Screen& screen = shared::screen();
    if (x < 1 || x > screen.cols() || y < 1 || y > screen.rows()) {
        return 0;
    }
    return screen.at(x, y).attr;
}

uint8_t current_attr()
{
    return shared::screen().attr();
}
int16_t cursor_x()
{
    return shared::screen().x();
}
int16_t cursor_y()
{
    return shared::screen().y();
}
int bells()
{
    return shared::screen().bells();
}

}  // namespace console::testing
