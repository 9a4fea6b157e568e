// Decimal conversion for the DOS build. The arithmetic wraps as the
// machine's does: a number too large for the result keeps its low bits.
#include <ctype.h>
#include <stdlib.h>

extern "C" {

// Leading white space, one optional sign, then digits of the base (2 to
// 36; 0 takes a "0x" prefix as 16 and a leading 0 as 8). end, when given,
// points after the last digit, or at s when there was none.
long strtol(const char* s, char** end, int base)
{
    const char* p = s;
    while (isspace(static_cast<unsigned char>(*p)))
        p++;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
        isalnum(static_cast<unsigned char>(p[2]))) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        base = *p == '0' ? 8 : 10;
    }
    unsigned long value = 0;
    const char* digits = p;
    for (;; p++) {
        int c = static_cast<unsigned char>(*p);
        int digit = isdigit(c) ? c - '0' : isalpha(c) ? tolower(c) - 'a' + 10 : 99;
        if (digit >= base)
            break;
        value = value * base + digit;
    }
    if (end)
        *end = const_cast<char*>(p == digits ? s : p);
    return negative ? -static_cast<long>(value) : static_cast<long>(value);
}

long atol(const char* s)
{
    return strtol(s, nullptr, 10);
}
int atoi(const char* s)
{
    return static_cast<int>(strtol(s, nullptr, 10));
}
int abs(int v)
{
    return v < 0 ? -v : v;
}
long labs(long v)
{
    return v < 0 ? -v : v;
}

}  // extern "C"
