// A sample sort of names: splitters drawn from the names cut them into
// buckets of about equal size, whatever prefixes the names share; each
// name finds its bucket, and each bucket is sorted apart, mostly by eight
// bytes of each name kept beside it, which saves reading the names from
// all over the block at every comparison. Finding the buckets and sorting
// them are both shared out where there are helpers, so a big directory's
// sort costs its thread a fraction of a plain sort.

#include "platform/linux/entry_rules/name_sort.h"

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <vector>

namespace dos::host {

namespace {

constexpr size_t kBuckets = 256;         // fits the byte each name's bucket is kept in
constexpr size_t kSamplesPerBucket = 8;  // so that buckets come out near their mean
constexpr size_t kClassifyChunk = 4096;  // names a thread takes at a time

// A name in a bucket, with the 8 bytes that follow what every name of the
// bucket shares, so that most comparisons look at no name at all.
struct Keyed {
    uint64_t key;  // big-endian, zeros past the name's end
    NameRef ref;
};

// The first 8 bytes at `s` as a number that orders as strcmp orders them.
uint64_t key_at(const char* s)
{
    uint64_t k = 0;
    for (int i = 0; i < 8; i++) {
        auto c = static_cast<unsigned char>(s[i]);
        k = k << 8 | c;
        if (c == 0) {
            return k << 8 * (7 - i);
        }
    }
    return k;
}

// Bytes that `a` and `b` share at their start.
size_t common_prefix(const char* a, const char* b)
{
    size_t n = 0;
    while (a[n] != '\0' && a[n] == b[n]) {
        n++;
    }
    return n;
}

// Sorts `keyed[0, n)` by the names from `skip` bytes on, which all of
// them share: by the keys, then each run of equal keys by the next eight
// bytes, and so on, so that no comparison reads a name. A run whose key
// holds the names' end is one name (the names being different), or the
// same name twice. Each level goes eight bytes further into names of at
// most NAME_MAX bytes, so it recurses some 32 levels at most.
void sort_keyed(Keyed* keyed, size_t n, const char* names, size_t skip)
{
    for (Keyed* k = keyed; k < keyed + n; k++) {
        k->key = key_at(names + k->ref.name_at + skip);
    }
    std::sort(keyed, keyed + n, [](const Keyed& x, const Keyed& y) { return x.key < y.key; });
    size_t run = 0;
    for (size_t i = 1; i <= n; i++) {
        if (i < n && keyed[i].key == keyed[run].key) {
            continue;
        }
        if (i - run > 1 && (keyed[run].key & 0xFF) != 0) {
            sort_keyed(keyed + run, i - run, names, skip + 8);
        }
        run = i;
    }
}

// Names at most this many are sorted with their keys on the stack.
constexpr size_t kSmallSort = 64;

}  // namespace

bool sort_by_name(NameRef* refs, size_t n, const char* names, WorkSharing* sharing)
{
    auto less = [names](const NameRef& a, const NameRef& b) {
        return strcmp(names + a.name_at, names + b.name_at) < 0;
    };
    if (n <= kSortShareAbove) {
        Keyed small[kSmallSort];
        std::vector<Keyed> big(n > kSmallSort ? n : 0);
        Keyed* keyed = n > kSmallSort ? big.data() : small;
        for (size_t i = 0; i < n; i++) {
            keyed[i].ref = refs[i];
        }
        sort_keyed(keyed, n, names, 0);
        for (size_t i = 0; i < n; i++) {
            refs[i] = keyed[i].ref;
        }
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
    std::vector<Keyed> keyed(n);
    size_t at[kBuckets];
    std::copy(start, start + kBuckets, at);
    for (size_t i = 0; i < n; i++) {
        keyed[at[bucket[i]]++].ref = refs[i];
    }
    std::vector<uint8_t>().swap(bucket);

    // Each bucket sorted on its own, by what follows the prefix its names
    // share (the prefix its splitters share), straight into its place.
    shared |= share_ranges(sharing, kBuckets, 1, [&](size_t begin, size_t end) {
        for (size_t b = begin; b < end; b++) {
            size_t shared_prefix =
                b == 0 || b == kBuckets - 1 ? 0 : common_prefix(splitters[b - 1], splitters[b]);
            sort_keyed(keyed.data() + start[b], start[b + 1] - start[b], names, shared_prefix);
            for (size_t k = start[b]; k < start[b + 1]; k++) {
                refs[k] = keyed[k].ref;
            }
        }
    });
    return shared;
}

}  // namespace dos::host
