// Decimal conversion for the DOS build. The arithmetic wraps as the
// machine's does: a number too large for the result keeps its low bits.
#include <stdlib.h>

extern "C" {

// Leading white space, one optional sign, then decimal digits up to the
// first byte that is not one; no digits give 0.
int atoi(const char* s)
{
    while (*s == ' ' || (*s >= '\t' && *s <= '\r'))
        s++;
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    unsigned value = 0;
    while (*s >= '0' && *s <= '9')
        value = value * 10 + static_cast<unsigned>(*s++ - '0');
    return negative ? -static_cast<int>(value) : static_cast<int>(value);
}

}  // extern "C"
