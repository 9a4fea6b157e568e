// The lines of an exclude file that hold a pattern, the rule both exclude
// forms share: each line without the white space around it, blank lines
// and comment lines (those that begin with "#") passed over.
#pragma once

#include <stddef.h>

#include <string_view>

namespace dos::host {

class PatternLines {
  public:
    explicit PatternLines(std::string_view text) : text_(text) {}

    // The next line that holds a pattern, and its number in the file
    // (from 1); false when there is none.
    bool next(std::string_view* line, size_t* number)
    {
        while (at_ < text_.size()) {
            size_t end = text_.find('\n', at_);
            if (end == std::string_view::npos) {
                end = text_.size();
            }
            std::string_view l = text_.substr(at_, end - at_);
            at_ = end + 1;
            number_++;
            while (!l.empty() && is_space(l.front())) {
                l.remove_prefix(1);
            }
            while (!l.empty() && is_space(l.back())) {
                l.remove_suffix(1);
            }
            if (!l.empty() && l[0] != '#') {
                *line = l;
                *number = number_;
                return true;
            }
        }
        return false;
    }

  private:
    static bool is_space(char c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    }

    std::string_view text_;
    size_t at_ = 0;
    size_t number_ = 0;
};

}  // namespace dos::host
