// The expected screens of tests/screens, shared by every build's tests.
#pragma once

#include <string>

namespace qortest {

// Whether a row of a screen matches a row of an expected screen, where
// {DATE} and {TIME} stand for the build's date and time as the usage
// screen shows them ("Dec 22 2026", "10:52:01").
bool screen_row_matches(const std::string& want, const std::string& got);

}  // namespace qortest
