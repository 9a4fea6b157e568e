// The expected screens' rows and their two stand-ins.
#include "support/screens.h"

#include <regex>

namespace qortest {

bool screen_row_matches(const std::string& want, const std::string& got)
{
    if (want.find('{') == std::string::npos)
        return want == got;
    std::string pattern;
    // Bytes outside the marks become hex escapes, so that characters special to a regex match only
    // themselves: a dot becomes \x2e.
    for (size_t i = 0; i < want.size(); ++i) {
        if (want.compare(i, 6, "{DATE}") == 0) {
            pattern += R"([A-Z][a-z]{2} [ 123]\d \d{4})";
            // With the loop's own step this passes the six characters of the mark.
            i += 5;
        } else if (want.compare(i, 6, "{TIME}") == 0) {
            pattern += R"(\d\d:\d\d:\d\d)";
            i += 5;
        } else {
            pattern += std::string("\\x") + "0123456789abcdef"[(want[i] >> 4) & 15] +
                       "0123456789abcdef"[want[i] & 15];
        }
    }
    // The pattern must cover the whole row, not a part of it.
    return std::regex_match(got, std::regex(pattern));
}

}  // namespace qortest
