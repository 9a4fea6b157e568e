// A sample sort of names: splitters drawn from the names cut them into
// buckets of about equal size, whatever prefixes the names share; each
// name finds its bucket, and each bucket is sorted apart. Finding the
// buckets and sorting them are both shared out, so a big directory's
// sort costs its thread a fraction of a plain sort.

#include "platform/host/hostdir/name_sort.h"

#include <string.h>

#include <algorithm>
#include <vector>

namespace dos::host {

namespace {

constexpr size_t kBuckets = 256;         // fits the byte each name's bucket is kept in
constexpr size_t kSamplesPerBucket = 8;  // so that buckets come out near their mean
constexpr size_t kClassifyChunk = 4096;  // names a thread takes at a time

}  // namespace

bool sort_by_name(NameRef* refs, size_t n, const char* names, WorkSharing* sharing)
{
    auto less = [names](const NameRef& a, const NameRef& b) {
        return strcmp(names + a.name_at, names + b.name_at) < 0;
    };
    if (!sharing || n <= kSortShareAbove) {
        std::sort(refs, refs + n, less);
        return false;
    }
    // Splitters: every kSamplesPerBucket-th of a sorted sample taken at
    // even steps; bucket k holds the names from splitter k-1 up to, and
    // not including, splitter k.
    std::vector<NameRef> sample(kBuckets * kSamplesPerBucket);
    for (size_t k = 0; k < sample.size(); k++) {
        sample[k] = refs[k * n / sample.size()];
    }
    std::sort(sample.begin(), sample.end(), less);
    std::vector<const char*> splitters(kBuckets - 1);
    for (size_t b = 0; b < splitters.size(); b++) {
        splitters[b] = names + sample[(b + 1) * kSamplesPerBucket].name_at;
    }
    auto name_less = [](const char* a, const char* b) { return strcmp(a, b) < 0; };

    std::vector<uint8_t> bucket(n);
    bool shared = share_ranges(sharing, n, kClassifyChunk, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; i++) {
            const char* name = names + refs[i].name_at;
            bucket[i] = static_cast<uint8_t>(
                std::upper_bound(splitters.begin(), splitters.end(), name, name_less) -
                splitters.begin());
        }
    });

    size_t start[kBuckets + 1] = {};
    for (size_t i = 0; i < n; i++) {
        start[bucket[i] + 1]++;
    }
    for (size_t b = 0; b < kBuckets; b++) {
        start[b + 1] += start[b];
    }
    std::vector<NameRef> sorted(n);
    size_t at[kBuckets];
    std::copy(start, start + kBuckets, at);
    for (size_t i = 0; i < n; i++) {
        sorted[at[bucket[i]]++] = refs[i];
    }
    std::vector<uint8_t>().swap(bucket);

    shared |= share_ranges(sharing, kBuckets, 1, [&](size_t begin, size_t end) {
        for (size_t b = begin; b < end; b++) {
            std::sort(sorted.begin() + static_cast<ptrdiff_t>(start[b]),
                      sorted.begin() + static_cast<ptrdiff_t>(start[b + 1]), less);
        }
    });
    std::copy(sorted.begin(), sorted.end(), refs);
    return shared;
}

}  // namespace dos::host
