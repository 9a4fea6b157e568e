// Matching a pattern of names joined by "/" against a path's names, where
// a part may stand for any number of names ("**"): the rule both exclude
// forms share (restic's, and borg's sh: style).
#pragma once

#include <stddef.h>

#include <memory>
#include <string_view>

namespace dos::host {

// Whether parts [0, parts) match the names [0, count) exactly: a part for
// which `any_names(k)` holds takes any number of names, none included;
// any other takes one name for which `one_name(k, name)` holds. One pass
// over the parts keeps the set of name counts that the parts so far can
// match: a part of any names spreads each to all larger counts, any other
// part moves each one name on where that name matches it. So every part
// is asked of every name at most once, whatever the number of "**" parts:
// time bounded by the pattern's size times the path's, where trying every
// way of sharing the names among the "**" parts would take exponential
// time.
template <typename AnyNames, typename OneName>
bool parts_match(size_t parts, AnyNames&& any_names, OneName&& one_name,
                 const std::string_view* names, size_t count)
{
    // reach[j]: the parts so far match names [0, j). On the stack for the
    // usual depths.
    bool small[128];
    std::unique_ptr<bool[]> big;
    bool* reach = small;
    if (count + 1 > sizeof small) {
        big.reset(new bool[count + 1]);
        reach = big.get();
    }
    reach[0] = true;
    for (size_t j = 1; j <= count; j++) {
        reach[j] = false;
    }
    for (size_t k = 0; k < parts; k++) {
        bool any = false;
        if (any_names(k)) {
            for (size_t j = 0; j <= count; j++) {
                any = any || reach[j];
                reach[j] = any;
            }
        } else {
            // From the end down, so that each count moves on once.
            for (size_t j = count; j > 0; j--) {
                reach[j] = reach[j - 1] && one_name(k, names[j - 1]);
                any = any || reach[j];
            }
            reach[0] = false;
        }
        if (!any) {
            return false;
        }
    }
    return reach[count];
}

}  // namespace dos::host
