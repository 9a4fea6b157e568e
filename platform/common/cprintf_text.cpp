// cprintf's formatting.
#include "platform/common/cprintf_text.h"

#include <stdio.h>

namespace console {
namespace {

// True when every conversion in `format` is a bare %s, %d, %u, %c or %%,
// the ones the program uses, with no flag, width, precision or length.
bool plain_format(const char* format)
{
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            continue;
        }
        ++p;
        if (*p != 's' && *p != 'd' && *p != 'u' && *p != 'c' && *p != '%') {
            return false;
        }
    }
    return true;
}

// Appends the decimal digits of `v`.
void append_decimal(std::string* out, unsigned long v)
{
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    out->append(p, static_cast<size_t>(end - p));
}

// A plain format (see plain_format) formatted as the C library formats it,
// without the cost of its general machinery on every line of a listing.
void format_plain(std::string* out, const char* format, va_list args)
{
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            const char* run = p;
            while (p[1] && p[1] != '%') {
                ++p;
            }
            out->append(run, static_cast<size_t>(p - run + 1));
            continue;
        }
        switch (*++p) {
        case 's': {
            const char* text = va_arg(args, const char*);
            out->append(text ? text : "(null)");
            break;
        }
        case 'd': {
            int v = va_arg(args, int);
            if (v < 0) {
                out->push_back('-');
                append_decimal(out, 0ul - static_cast<unsigned long>(static_cast<long>(v)));
            } else {
                append_decimal(out, static_cast<unsigned long>(v));
            }
            break;
        }
        case 'u':
            append_decimal(out, va_arg(args, unsigned int));
            break;
        case 'c':
            out->push_back(static_cast<char>(static_cast<unsigned char>(va_arg(args, int))));
            break;
        default:  // '%'
            out->push_back('%');
            break;
        }
    }
}

}  // namespace

bool format_text(std::string* out, const char* format, va_list args)
{
    if (format && plain_format(format)) {
        format_plain(out, format, args);
        return true;
    }
    va_list again;
    va_copy(again, args);
    char small[256];
    int n = vsnprintf(small, sizeof small, format, args);
    if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
        out->append(small, static_cast<size_t>(n));
    } else if (n >= 0) {
        size_t start = out->size();
        out->resize(start + static_cast<size_t>(n) + 1);
        vsnprintf(out->data() + start, static_cast<size_t>(n) + 1, format, again);
        out->resize(start + static_cast<size_t>(n));
    }
    va_end(again);
    return n >= 0;
}

}  // namespace console
