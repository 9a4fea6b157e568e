// Short names: the basis name and numeric tail of VFAT, so that every host
// name has a stable 8.3 name that no other name of its directory shares.
//
// The names of a directory get theirs in three steps:
// 1. Each name's basis, in the 11-byte form (a valid 8.3 name's basis is
//    its upper-cased self): every name on its own, shared among threads.
// 2. Groups. A short name made from a basis keeps the basis's first
//    character and its extension, whatever tail it gets, so two names
//    whose bases differ in either never come to one short name. Names
//    are grouped by the two, and each group gives its names their short
//    names in the order of the host names, apart from every other group:
//    the groups are shared among threads, and the result is the one a
//    single pass over all the names gives.
// 3. The last resort, names from a counter that the whole directory
//    shares, for the names whose numeric and hashed tails are all taken
//    (more than 999,999 names of one basis), in the order of the host
//    names, after every group.
// Memory: a few bytes a name beside the records the names go to, however
// many names share a basis.

#include "platform/linux/entry_rules/short_name.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <new>

#include "platform/common/cp437.h"
#include "platform/common/dos_names.h"

namespace dos::host {

namespace {

constexpr size_t kGroups = 64;        // groups of a directory of more names
constexpr size_t kBasisChunk = 2048;  // names a thread takes at a time in step 1

// The longest numeric tail that still leaves a character of the basis.
constexpr unsigned kMaxNumericTail = 999999;
// Probes of the hashed form before the last resort.
constexpr int kHashProbes = 16;

enum NameKind : uint8_t {
    kValidShort,  // a valid 8.3 name: first of all, its upper-cased self
    kLong,        // a basis and a tail
    kCounted,     // every tail taken: the last resort's
};

// The byte in code page 437 of one UTF-8 character, upper-cased there
// ("ä" as 8Eh, the byte of "Ä"), or '_' when the code page has no such
// character or no capital of it.
char cp437_capital(std::string_view sequence)
{
    char b = 0;
    if (cp437::from_utf8(sequence.data(), sequence.size(), &b, 1) != 1) {
        return '_';
    }
    int upper = cp437::upper_of(static_cast<uint8_t>(b));
    return upper < 0 ? '_' : static_cast<char>(upper);
}

// Writes the DOS form of `part` at `out`, at most `room` characters: upper
// case, each character of code page 437 as its byte there, and each
// character that has no place in a short name (a control byte, + , ; = [ ]
// and the like, a character the code page lacks) as one '_'. Spaces and
// dots are dropped. Returns the characters written.
size_t basis_chars(std::string_view part, char* out, size_t room)
{
    size_t n = 0;
    for (size_t i = 0; i < part.size() && n < room; i++) {
        unsigned char c = static_cast<unsigned char>(part[i]);
        if (c == ' ' || c == '.') {
            continue;
        }
        if (c >= 0x80) {
            size_t start = i;
            if (c >= 0xC0) {
                while (i + 1 < part.size() &&
                       (static_cast<unsigned char>(part[i + 1]) & 0xC0) == 0x80) {
                    i++;
                }
            }
            out[n++] = cp437_capital(part.substr(start, i + 1 - start));
        } else if (is_short_name_char(c)) {
            out[n++] =
                c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
        } else {
            out[n++] = '_';
        }
    }
    return n;
}

// Whether a host name is a valid 8.3 name in code page 437: each of its
// characters there, capitals for its small letters there too, and an 8.3
// name of what that gives ("Ärger.log", "ÜBUNG"). Such a name keeps
// itself, upper-cased, as basis11 gives it.
bool is_cp437_short(std::string_view host_name)
{
    char cp[12];
    int n = cp437::from_utf8(host_name.data(), host_name.size(), cp, sizeof cp);
    if (n < 0) {
        return false;
    }
    for (int i = 0; i < n; i++) {
        if (cp437::upper_of(static_cast<uint8_t>(cp[i])) < 0) {
            return false;
        }
    }
    return is_cp437_short_name(std::string_view(cp, static_cast<size_t>(n)));
}

// The basis name of a host name in the 11-byte form: leading periods and
// spaces gone, the primary part before the last dot (8 at most, "_" when
// nothing is left of it), the extension after it (3 at most).
void basis11(std::string_view host_name, char out[11])
{
    memset(out, ' ', 11);
    size_t start = host_name.find_first_not_of(". ");
    std::string_view name = start == std::string_view::npos ? "" : host_name.substr(start);
    size_t dot = name.rfind('.');
    if (basis_chars(name.substr(0, dot), out, 8) == 0) {
        out[0] = '_';
    }
    if (dot != std::string_view::npos) {
        basis_chars(name.substr(dot + 1), out + 8, 3);
    }
}

// The characters of the primary part of an 11-byte name.
size_t base_length(const char name11[11])
{
    size_t n = 0;
    while (n < 8 && name11[n] != ' ') {
        n++;
    }
    return n;
}

uint64_t mix(uint64_t x)
{
    // splitmix64's finaliser: every input bit reaches every output bit.
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The group of a basis: by its first character and its extension.
size_t group_of(const char basis[11], size_t groups)
{
    uint64_t key = static_cast<unsigned char>(basis[0]) |
                   static_cast<uint64_t>(static_cast<unsigned char>(basis[8])) << 8 |
                   static_cast<uint64_t>(static_cast<unsigned char>(basis[9])) << 16 |
                   static_cast<uint64_t>(static_cast<unsigned char>(basis[10])) << 24;
    return mix(key) % groups;
}

// The short names given so far in one group, as a hash set of the
// records that hold them: 4 bytes a slot, at most half of them full.
class NameSet {
  public:
    NameSet(uint32_t* slots, size_t capacity, char* out, size_t stride)
        : slots_(slots), capacity_(capacity), out_(out), stride_(stride)
    {
    }

    char* record(uint32_t i) const { return out_ + i * stride_; }

    // Adds the name record `i` holds; false when the set holds it already.
    bool insert(uint32_t i)
    {
        const char* name = record(i);
        uint64_t words[2] = {};
        memcpy(words, name, 8);
        memcpy(&words[1], name + 8, 3);
        // Names of one basis differ only in their tail: the mix spreads
        // those bytes over the whole hash.
        uint64_t h = mix(words[0] * 0x9E3779B97F4A7C15ull ^ words[1]);
        for (size_t at = h % capacity_;; at = at + 1 == capacity_ ? 0 : at + 1) {
            uint32_t held = slots_[at];
            if (held == 0) {
                slots_[at] = i + 1;
                return true;
            }
            if (memcmp(record(held - 1), name, 11) == 0) {
                return false;
            }
        }
    }

  private:
    uint32_t* slots_;  // record + 1, or 0 for a free slot
    size_t capacity_;
    char* out_;
    size_t stride_;
};

// What is known of the numeric tails of each stem of one group (the basis
// as cut for tails of one length, and the extension): every tail from the
// first of that length up to `taken` names a short name already given.
// Bases that differ only past the cut ("BUDGETRE", "BUDGETSU") share a
// stem, so each would otherwise try every tail the others took before it.
// A name reaches the stems of longer tails only when those of shorter
// ones are full, so a group holds fewer stems than 1.2 a name.
class Stems {
  public:
    struct Key {
        char bytes[12];  // the tail's length, the cut basis padded to 7, the extension
        bool operator==(const Key& o) const { return memcmp(bytes, o.bytes, 12) == 0; }
    };

    // The tails taken of `key`'s stem, added with `first_taken` when new.
    // Throws std::bad_alloc.
    uint32_t& taken(const Key& key, uint32_t first_taken)
    {
        if ((count_ + 1) * 2 > slots_.size()) {
            grow();
        }
        Slot* slot = find(key);
        if (slot->key.bytes[0] == '\0') {
            slot->key = key;
            slot->taken = first_taken;
            count_++;
        }
        return slot->taken;
    }

  private:
    struct Slot {
        Key key;  // bytes[0] is '\0' in a free slot (a length is a digit)
        uint32_t taken;
    };

    Slot* find(const Key& key)
    {
        uint64_t words[2];
        memcpy(words, key.bytes, 8);
        words[1] = 0;
        memcpy(&words[1], key.bytes + 8, 4);
        size_t mask = slots_.size() - 1;
        for (size_t at = mix(words[0] ^ words[1] * 0x9E3779B97F4A7C15ull) & mask;;
             at = (at + 1) & mask) {
            if (slots_[at].key.bytes[0] == '\0' || slots_[at].key == key) {
                return &slots_[at];
            }
        }
    }

    void grow()
    {
        std::vector<Slot> old(std::max<size_t>(16, slots_.size() * 2));
        old.swap(slots_);
        for (const Slot& s : old) {
            if (s.key.bytes[0] != '\0') {
                *find(s.key) = s;
            }
        }
    }

    std::vector<Slot> slots_;  // a power of two of them, or none
    size_t count_ = 0;
};

// Puts `base` cut so that `tail` follows within 8 characters, then the
// extension `ext`, into `record`: "MYDOCU" and "~1" and "TXT" make
// "MYDOCU~1TXT".
void compose(const char* base, size_t base_len, const char* tail, size_t tail_len,
             const char ext[3], char record[11])
{
    size_t keep = std::min(base_len, 8 - tail_len);
    memset(record, ' ', 8);
    memcpy(record, base, keep);
    memcpy(record + keep, tail, tail_len);
    memcpy(record + 8, ext, 3);
}

// Gives record `i`, of the basis `basis`, the first free numeric tail ("~1"
// to "~999999") after *n, and leaves the tail given at *n; false once they
// are all taken. Tails known taken are passed over without trying them:
// they would fail as they did before. Going on from the tail the last name
// of the same basis got passes over the same ones, at one look instead of
// one for each tail length below it.
bool numeric_tail(const char basis[11], uint32_t i, NameSet* used, Stems* stems, unsigned* from)
{
    size_t base_len = base_length(basis);
    for (unsigned n = *from + 1; n <= kMaxNumericTail;) {
        char tail[8];
        size_t len = 1;
        unsigned first = 1;  // the first tail of this length
        for (unsigned v = n; v >= 10; v /= 10) {
            first *= 10;
            len++;
        }
        tail[0] = '~';
        for (unsigned v = n, k = len; k > 0; v /= 10, k--) {
            tail[k] = static_cast<char>('0' + v % 10);
        }
        len++;  // the '~'
        Stems::Key key;
        memset(key.bytes, ' ', sizeof key.bytes);
        key.bytes[0] = static_cast<char>('0' + len);
        memcpy(key.bytes + 1, basis, std::min(base_len, 8 - len));
        memcpy(key.bytes + 8, basis + 8, 3);
        uint32_t& known = stems->taken(key, first - 1);
        if (n <= known) {
            n = known + 1;  // all taken up to there: go on after it
            continue;
        }
        compose(basis, base_len, tail, len, basis + 8, used->record(i));
        bool fresh = used->insert(i);
        if (n == known + 1) {
            known = n;  // taken now, either way
        }
        if (fresh) {
            *from = n;
            return true;
        }
        n++;
    }
    *from = kMaxNumericTail;
    return false;
}

// VFAT's way on when the numeric tails of a basis run out: the basis's
// first two characters, four hex digits of a hash of the host name and a
// tail ~1 to ~9 ("FI3A7C~4.TXT"), the same at every listing. False when
// each probe meets a name already given.
bool hashed_tail(std::string_view host_name, const char basis[11], uint32_t i, NameSet* used)
{
    uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
    for (unsigned char c : host_name) {
        h = (h ^ c) * 0x100000001B3ull;
    }
    for (int k = 0; k < kHashProbes; k++) {
        uint64_t x = mix(h + static_cast<uint64_t>(k) * 0x9E3779B97F4A7C15ull);
        char tail[16];
        snprintf(tail, sizeof tail, "%04X~%u", static_cast<unsigned>(x & 0xFFFF),
                 static_cast<unsigned>((x >> 16) % 9 + 1));
        compose(basis, base_length(basis), tail, 6, basis + 8, used->record(i));
        if (used->insert(i)) {
            return true;
        }
    }
    return false;
}

// The last resort: names from a counter that the whole directory shares,
// six hex digits and ~1 to ~9 (151 million of them), then eight hex
// digits, with the basis's extension. Each counter value is tried once,
// so some name is free while the directory holds fewer names.
void counted_name(const char ext[3], uint32_t i, uint64_t* counter, NameSet* used)
{
    constexpr uint64_t kTilded = 0x1000000ull * 9;
    for (;;) {
        uint64_t c = (*counter)++;
        char stem[16];
        if (c < kTilded) {
            snprintf(stem, sizeof stem, "%06X~%u", static_cast<unsigned>(c / 9),
                     static_cast<unsigned>(c % 9 + 1));
        } else {
            snprintf(stem, sizeof stem, "%08X", static_cast<unsigned>(c - kTilded));
        }
        compose("", 0, stem, 8, ext, used->record(i));
        if (used->insert(i)) {
            return;
        }
    }
}

// The numeric tail that `basis` takes to make the 11-byte name `name11`
// ("ARATHE~7" and "DAT" of "ARATHERL" and "DAT": 7), or 0 when no tail
// makes it.
unsigned tail_of(const char basis[11], const char name11[11])
{
    if (memcmp(basis + 8, name11 + 8, 3) != 0) {
        return 0;
    }
    size_t len = base_length(name11);
    size_t digits = 0;
    while (digits < len && name11[len - 1 - digits] >= '0' && name11[len - 1 - digits] <= '9') {
        digits++;
    }
    size_t tail_len = digits + 1;
    if (digits == 0 || digits > 6 || tail_len > len || name11[len - tail_len] != '~' ||
        name11[len - digits] == '0') {
        return 0;  // no tail a basis is given ("~0", "~007", "~1234567")
    }
    size_t keep = std::min(base_length(basis), 8 - tail_len);
    if (keep + tail_len != len || memcmp(name11, basis, keep) != 0) {
        return 0;
    }
    unsigned t = 0;
    for (size_t k = len - digits; k < len; k++) {
        t = t * 10 + static_cast<unsigned>(name11[k] - '0');
    }
    return t;
}

// A group whose long names all have one basis, as a big directory of like
// names has, gets its tails without the set: each takes the next tail that
// no valid 8.3 name of the group holds, which is what the tails of one
// basis come to, at a few bytes' work a name. False, with nothing done,
// when the group is not such or needs more tails than there are. Throws
// std::bad_alloc.
bool one_basis_tails(const uint32_t* members, size_t count, const NameKind* kind,
                     const NameSet& used)
{
    char basis[11];
    size_t longs = 0;
    for (size_t m = 0; m < count; m++) {
        const char* record = used.record(members[m]);
        if (kind[members[m]] != kLong) {
            continue;
        }
        if (longs++ == 0) {
            memcpy(basis, record, 11);
        } else if (memcmp(record, basis, 11) != 0) {
            return false;
        }
    }
    std::vector<unsigned> held;  // tails whose names valid 8.3 names hold
    for (size_t m = 0; m < count; m++) {
        if (kind[members[m]] == kValidShort) {
            if (unsigned t = tail_of(basis, used.record(members[m]))) {
                held.push_back(t);
            }
        }
    }
    if (longs == 0 || longs + held.size() > kMaxNumericTail) {
        return longs == 0;
    }
    std::sort(held.begin(), held.end());
    size_t base_len = base_length(basis);
    unsigned t = 0;
    size_t next_held = 0;
    for (size_t m = 0; m < count; m++) {
        if (kind[members[m]] != kLong) {
            continue;
        }
        for (t++; next_held < held.size() && held[next_held] == t; t++) {
            next_held++;
        }
        char tail[8];
        size_t len = 1;
        for (unsigned v = t; v >= 10; v /= 10) {
            len++;
        }
        tail[0] = '~';
        for (unsigned v = t, k = static_cast<unsigned>(len); k > 0; v /= 10, k--) {
            tail[k] = static_cast<char>('0' + v % 10);
        }
        compose(basis, base_len, tail, len + 1, basis + 8, used.record(members[m]));
    }
    return true;
}

}  // namespace

bool assign_short_names(const std::vector<std::string_view>& host_names, char* out, size_t stride,
                        WorkSharing* sharing)
{
    size_t n = host_names.size();
    if (n == 0) {
        return false;
    }
    if (n <= kShareNamesAbove) {
        sharing = nullptr;
    }
    size_t groups = sharing ? kGroups : 1;

    // Step 1: each name's basis goes straight into its record.
    std::vector<NameKind> kind(n);
    std::vector<uint8_t> group(n);
    bool shared = share_ranges(sharing, n, kBasisChunk, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; i++) {
            char* record = out + i * stride;
            basis11(host_names[i], record);
            kind[i] = is_cp437_short(host_names[i]) ? kValidShort : kLong;
            group[i] = static_cast<uint8_t>(group_of(record, groups));
        }
    });

    // The members of each group in the order of the names, and a set for
    // each group of twice its size.
    std::vector<size_t> start(groups + 1, 0);
    for (size_t i = 0; i < n; i++) {
        start[group[i] + 1]++;
    }
    std::vector<size_t> slot_start(groups + 1, 0);
    for (size_t g = 0; g < groups; g++) {
        slot_start[g + 1] = slot_start[g] + 2 * start[g + 1] + 1;
        start[g + 1] += start[g];
    }
    std::vector<uint32_t> members(n);
    {
        std::vector<size_t> at(start.begin(), start.end() - 1);
        for (size_t i = 0; i < n; i++) {
            members[at[group[i]]++] = static_cast<uint32_t>(i);
        }
    }
    std::vector<uint8_t>().swap(group);
    std::vector<uint32_t> slots(slot_start[groups], 0);

    // Step 2: each group on its own.
    std::atomic<bool> no_memory{false};
    shared |= share_ranges(sharing, groups, 1, [&](size_t begin, size_t end) {
        for (size_t g = begin; g < end; g++) {
            NameSet used(slots.data() + slot_start[g], slot_start[g + 1] - slot_start[g], out,
                         stride);
            // First the valid 8.3 names keep themselves where none before
            // took the same; then the rest in order.
            for (size_t m = start[g]; m < start[g + 1]; m++) {
                uint32_t i = members[m];
                if (kind[i] == kValidShort && !used.insert(i)) {
                    kind[i] = kLong;
                }
            }
            try {
                if (one_basis_tails(members.data() + start[g], start[g + 1] - start[g], kind.data(),
                                    used)) {
                    continue;
                }
                Stems stems;
                char last_basis[11] = {};  // of the last name given a tail, and its tail
                unsigned last_tail = 0;
                for (size_t m = start[g]; m < start[g + 1]; m++) {
                    uint32_t i = members[m];
                    if (kind[i] != kLong) {
                        continue;
                    }
                    char basis[11];
                    memcpy(basis, used.record(i), 11);
                    unsigned tail = memcmp(basis, last_basis, 11) == 0 ? last_tail : 0;
                    bool numeric = numeric_tail(basis, i, &used, &stems, &tail);
                    memcpy(last_basis, basis, 11);
                    last_tail = tail;
                    if (!numeric && !hashed_tail(host_names[i], basis, i, &used)) {
                        memcpy(used.record(i), basis, 11);  // its extension, for step 3
                        kind[i] = kCounted;
                    }
                }
            } catch (const std::bad_alloc&) {
                no_memory.store(true, std::memory_order_relaxed);
            }
        }
    });
    if (no_memory.load()) {
        throw std::bad_alloc();
    }

    // Step 3: the last resort, checked against every name given.
    if (std::find(kind.begin(), kind.end(), kCounted) == kind.end()) {
        return shared;
    }
    slots.assign(2 * n + 1, 0);
    NameSet all(slots.data(), slots.size(), out, stride);
    for (uint32_t i = 0; i < n; i++) {
        if (kind[i] != kCounted) {
            all.insert(i);
        }
    }
    uint64_t counter = 0;
    for (uint32_t i = 0; i < n; i++) {
        if (kind[i] == kCounted) {
            char ext[3];
            memcpy(ext, all.record(i) + 8, 3);
            counted_name(ext, i, &counter, &all);
        }
    }
    return shared;
}

std::vector<std::string> short_names(const std::vector<std::string_view>& host_names,
                                     WorkSharing* sharing)
{
    std::vector<char> records(host_names.size() * 11);
    assign_short_names(host_names, records.data(), 11, sharing);
    std::vector<std::string> shorts(host_names.size());
    for (size_t i = 0; i < host_names.size(); i++) {
        const char* name11 = records.data() + i * 11;
        std::string& s = shorts[i];
        s.assign(name11, base_length(name11));
        size_t ext = 0;
        while (ext < 3 && name11[8 + ext] != ' ') {
            ext++;
        }
        if (ext > 0) {
            s += '.';
            s.append(name11 + 8, ext);
        }
    }
    return shorts;
}

void name11_from_short(std::string_view short_name, char out[11])
{
    memset(out, ' ', 11);
    if (short_name == "." || short_name == "..") {
        memcpy(out, short_name.data(), short_name.size());
        return;
    }
    size_t dot = short_name.find('.');
    std::string_view base = short_name.substr(0, dot);
    memcpy(out, base.data(), std::min<size_t>(base.size(), 8));
    if (dot != std::string_view::npos) {
        std::string_view ext = short_name.substr(dot + 1);
        memcpy(out + 8, ext.data(), std::min<size_t>(ext.size(), 3));
    }
}

}  // namespace dos::host
