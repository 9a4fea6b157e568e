// Short names: the basis name and numeric tail of VFAT, so that every host
// name has a stable 8.3 name that no other name of its directory shares.

#include "platform/host/dos/short_name.h"

#include <string.h>

#include <set>

namespace dos::host {

bool is_short_name_char(unsigned char c) {
    if (c >= 0x80) {
        return true;
    }
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return c != 0 && strchr("$%'`-@{}~!#()&_^", c) != nullptr;
}

bool is_short_name(std::string_view host_name) {
    size_t dot = host_name.find('.');
    std::string_view base = host_name.substr(0, dot);
    std::string_view ext;
    if (dot != std::string_view::npos) {
        ext = host_name.substr(dot + 1);
        if (ext.empty() || ext.size() > 3) {
            return false;
        }
    }
    if (base.empty() || base.size() > 8) {
        return false;
    }
    for (std::string_view part : {base, ext}) {
        for (unsigned char c : part) {
            if (c >= 0x80 || !is_short_name_char(c)) {
                return false;
            }
        }
    }
    return true;
}

static std::string upper(std::string_view s) {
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
static void append_basis_chars(std::string_view part, std::string* out) {
    for (size_t i = 0; i < part.size(); i++) {
        unsigned char c = static_cast<unsigned char>(part[i]);
        if (c == ' ' || c == '.') {
            continue;
        }
        if (c >= 0x80) {
            if (c >= 0xC0) {
                while (i + 1 < part.size() && (static_cast<unsigned char>(part[i + 1]) & 0xC0) == 0x80) {
                    i++;
                }
            }
            out->push_back('_');
        } else if (is_short_name_char(c)) {
            out->push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c));
        } else {
            out->push_back('_');
        }
    }
}

// The basis name of a long name: leading periods gone, the primary part
// before the last dot (8 at most), the extension after it (3 at most).
static void basis_name(std::string_view host_name, std::string* base, std::string* ext) {
    size_t start = host_name.find_first_not_of(". ");
    std::string_view name = start == std::string_view::npos ? "" : host_name.substr(start);
    size_t dot = name.rfind('.');
    append_basis_chars(name.substr(0, dot), base);
    if (dot != std::string_view::npos) {
        append_basis_chars(name.substr(dot + 1), ext);
    }
    if (base->empty()) {
        *base = "_";
    }
    base->resize(std::min<size_t>(base->size(), 8));
    ext->resize(std::min<size_t>(ext->size(), 3));
}

std::vector<std::string> assign_short_names(const std::vector<std::string>& host_names) {
    std::vector<std::string> shorts(host_names.size());
    std::set<std::string> used;
    for (size_t i = 0; i < host_names.size(); i++) {
        if (is_short_name(host_names[i])) {
            std::string name = upper(host_names[i]);
            if (used.insert(name).second) {
                shorts[i] = name;
            }
        }
    }
    for (size_t i = 0; i < host_names.size(); i++) {
        if (!shorts[i].empty()) {
            continue;
        }
        std::string base, ext;
        basis_name(host_names[i], &base, &ext);
        for (unsigned n = 1;; n++) {
            std::string tail = "~" + std::to_string(n);
            std::string name = base.substr(0, 8 - tail.size()) + tail;
            if (!ext.empty()) {
                name += "." + ext;
            }
            if (used.insert(name).second) {
                shorts[i] = name;
                break;
            }
        }
    }
    return shorts;
}

void name11_from_short(std::string_view short_name, char out[11]) {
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
