// Short names: the basis name and numeric tail of VFAT, so that every host
// name has a stable 8.3 name that no other name of its directory shares.

#include "platform/host/hostdir/short_name.h"

#include <assert.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/common/dos_names.h"

namespace dos::host {

static std::string upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

// Appends the DOS form of `part`: upper case, with each character that has
// no place in a short name (a control byte, + , ; = [ ] and the like, or a
// whole UTF-8 sequence) as one '_'. Spaces and dots are dropped.
static void append_basis_chars(std::string_view part, std::string* out)
{
    for (size_t i = 0; i < part.size(); i++) {
        unsigned char c = static_cast<unsigned char>(part[i]);
        if (c == ' ' || c == '.') {
            continue;
        }
        if (c >= 0x80) {
            if (c >= 0xC0) {
                while (i + 1 < part.size() &&
                       (static_cast<unsigned char>(part[i + 1]) & 0xC0) == 0x80) {
                    i++;
                }
            }
            out->push_back('_');
        } else if (is_short_name_char(c)) {
            out->push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A')
                                                : static_cast<char>(c));
        } else {
            out->push_back('_');
        }
    }
}

// The basis name of a long name: leading periods gone, the primary part
// before the last dot (8 at most), the extension after it (3 at most).
static void basis_name(std::string_view host_name, std::string* base, std::string* ext)
{
    size_t start = host_name.find_first_not_of(". ");
    std::string_view name = start == std::string_view::npos ? "" : host_name.substr(start);
    size_t dot = name.rfind('.');
    append_basis_chars(name.substr(0, dot), base);
    if (dot != std::string_view::npos) {
        append_basis_chars(name.substr(dot + 1), ext);
    }
    if (base->empty()) {
        base->push_back('_');
    }
    base->resize(std::min<size_t>(base->size(), 8));
    ext->resize(std::min<size_t>(ext->size(), 3));
}

namespace {

// The short names given so far in one directory: a hash set of 8.3 names
// (12 bytes at most: a tail always fits within the 8 of the basis), sized
// once for the directory since it never holds more names than the
// directory has.
class NameSet {
  public:
    explicit NameSet(size_t names)
    {
        size_t capacity = 16;
        while (capacity < names * 2) {
            capacity <<= 1;
        }
        slots_.assign(capacity, Key{});
        mask_ = capacity - 1;
    }

    // False when the set already holds `name`.
    bool insert(std::string_view name)
    {
        assert(name.size() < sizeof(Key::bytes));
        Key key{};
        memcpy(key.bytes, name.data(), name.size());
        uint64_t words[2];
        memcpy(words, key.bytes, sizeof words);
        // Names of one basis differ only in their tail, the high bytes of
        // a word: the finaliser spreads those over the low bits that pick
        // the slot, or such names would all probe one run of slots.
        uint64_t h = (words[0] * 0x9E3779B97F4A7C15ull) ^ (words[1] * 0xC2B2AE3D27D4EB4Full);
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
        h ^= h >> 31;
        for (size_t i = h & mask_;; i = (i + 1) & mask_) {
            Key& slot = slots_[i];
            if (slot.bytes[0] == '\0') {
                slot = key;  // a name is never empty, so an empty slot is free
                return true;
            }
            if (memcmp(slot.bytes, key.bytes, sizeof key.bytes) == 0) {
                return false;
            }
        }
    }

  private:
    struct Key {
        char bytes[16];  // an 8.3 name is at most 12
    };
    std::vector<Key> slots_;
    size_t mask_;
};

}  // namespace

// The basis cut so that `tail` follows within 8 characters, then the
// extension: "MYDOCU" and "~1" and "TXT" make "MYDOCU~1.TXT".
static void compose(std::string_view base, std::string_view tail, std::string_view ext,
                    std::string* name)
{
    name->assign(base.substr(0, 8 - tail.size()));
    name->append(tail);
    if (!ext.empty()) {
        *name += '.';
        name->append(ext);
    }
}

// The longest numeric tail that still leaves a character of the basis.
constexpr unsigned kMaxNumericTail = 999999;

// What is known of the numeric tails of one stem (the basis as cut for
// tails of one length, and the extension): every tail from the first of
// that length up to `taken` names a short name already given. Bases that
// differ only past the cut ("BUDGETRE", "BUDGETSU") share a stem, so each
// would otherwise try every tail the others took before it.
using TailsTaken = std::unordered_map<std::string, unsigned>;

// Gives the basis the first free numeric tail after *n ("~1" to
// "~999999"), going on from there at the next name of the same basis;
// false once they are all taken. Tails known taken are passed over
// without trying them: they would fail as they did before.
static bool numeric_tail(std::string_view base, std::string_view ext, unsigned* n, NameSet* used,
                         TailsTaken* taken, std::string* out)
{
    std::string stem;
    while (*n < kMaxNumericTail) {
        ++*n;
        char digits[16];
        char* tail = digits + sizeof digits;
        unsigned first = 1;  // the first tail of this length
        for (unsigned v = *n; v > 0; v /= 10) {
            *--tail = static_cast<char>('0' + v % 10);
            if (v >= 10) {
                first *= 10;
            }
        }
        *--tail = '~';
        auto len = static_cast<size_t>(digits + sizeof digits - tail);
        stem.assign(base.substr(0, 8 - len));
        stem += '.';
        stem.append(ext);
        stem += static_cast<char>('0' + len);
        auto known = taken->try_emplace(stem, first - 1).first;
        if (*n <= known->second) {
            *n = known->second;  // all taken up to there: go on after it
            continue;
        }
        compose(base, std::string_view(tail, len), ext, out);
        bool fresh = used->insert(*out);
        if (*n == known->second + 1) {
            known->second = *n;  // taken now, either way
        }
        if (fresh) {
            return true;
        }
    }
    return false;
}

// Probes of the hashed form before the last resort.
constexpr int kHashProbes = 16;

// VFAT's way on when the numeric tails of a basis run out: the basis's
// first two characters, four hex digits of a hash of the host name and a
// tail ~1 to ~9 ("FI3A7C~4.TXT"), the same at every listing. False when
// each probe meets a name already given.
static bool hashed_tail(std::string_view host_name, std::string_view base, std::string_view ext,
                        NameSet* used, std::string* out)
{
    uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
    for (unsigned char c : host_name) {
        h = (h ^ c) * 0x100000001B3ull;
    }
    for (int k = 0; k < kHashProbes; k++) {
        // splitmix64's finaliser spreads each probe over the whole range.
        uint64_t x = h + static_cast<uint64_t>(k) * 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        x ^= x >> 31;
        char tail[16];
        snprintf(tail, sizeof tail, "%04X~%u", static_cast<unsigned>(x & 0xFFFF),
                 static_cast<unsigned>((x >> 16) % 9 + 1));
        compose(base, tail, ext, out);
        if (used->insert(*out)) {
            return true;
        }
    }
    return false;
}

// The last resort, for a basis whose hashed names are taken as well: names
// from a counter that the whole directory shares, six hex digits and ~1 to
// ~9 (151 million of them), then eight hex digits. Each counter value is
// tried once, so some name is free while the directory holds fewer names.
static void counted_name(std::string_view ext, uint64_t* counter, NameSet* used, std::string* out)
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
        compose("", stem, ext, out);
        if (used->insert(*out)) {
            return;
        }
    }
}

std::vector<std::string> short_names(const std::vector<std::string_view>& host_names)
{
    std::vector<std::string> shorts(host_names.size());
    NameSet used(host_names.size());
    std::map<std::string, unsigned> next_tail;  // last tail given, by basis
    bool any_long = false;
    for (size_t i = 0; i < host_names.size(); i++) {
        if (is_short_name(host_names[i])) {
            std::string name = upper(host_names[i]);
            if (used.insert(name)) {
                shorts[i] = std::move(name);
                continue;
            }
        }
        any_long = true;
    }
    if (!any_long) {
        return shorts;
    }
    uint64_t counter = 0;  // the last resort's next name
    TailsTaken taken;
    for (size_t i = 0; i < host_names.size(); i++) {
        if (!shorts[i].empty()) {
            continue;
        }
        std::string base, ext;
        basis_name(host_names[i], &base, &ext);
        // Each basis goes on from the last tail it handed out, so a
        // directory of many like names costs no more than one of few.
        std::string basis = base;
        basis += '.';
        basis += ext;
        if (!numeric_tail(base, ext, &next_tail[basis], &used, &taken, &shorts[i]) &&
            !hashed_tail(host_names[i], base, ext, &used, &shorts[i])) {
            counted_name(ext, &counter, &used, &shorts[i]);
        }
    }
    return shorts;
}

void assign_short_names(const std::vector<std::string_view>& host_names, char* out, size_t stride)
{
    std::vector<std::string> shorts = short_names(host_names);
    for (size_t i = 0; i < shorts.size(); i++) {
        name11_from_short(shorts[i], out + i * stride);
    }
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
